"""Reader: reads the number shown in an image with one engine and its models."""

import threading
from typing import List, Optional

from ._library import process_library
from ._reader_library import reader_library
from .errors import OK, TRUNCATED, error_for_code
from .image_input import ImageInput, image_bytes
from .network_files import PathLike, find_network, find_row_model
from .readings import NumberReading

ENGINES = ("exact", "harder", "learned")

# Room for any usual answer in one call; a longer one grows the buffer and reads again, so none is ever cut.
FIRST_CAPACITY = 256
# Room for the usual number of readings of an image; more grow the array and read again.
FIRST_READINGS = 8


def engine_of(engine: Optional[str], try_harder: bool) -> str:
    """The engine named, or the one try_harder stands for when none is; ValueError for any other."""
    if engine is None:
        return "harder" if try_harder else "exact"
    if engine not in ENGINES:
        raise ValueError(f"engine is one of {', '.join(ENGINES)}, not {engine!r}")
    if try_harder and engine != "harder":
        raise ValueError(f"try_harder=True is engine='harder'; it does not go with engine={engine!r}")
    return engine


class Reader:
    """Reads the number shown on a display, meter, scale or label in a photograph.

    Reader(model_dir) loads the glyph network in model_dir (a folder holding one .prototxt and one .caffemodel
    besides the row recogniser's), or the default network when model_dir is None, once; read() then reads one image
    per call with the exact engine (ocrPredict).

    engine chooses how images are read:
      - "exact" (the default): ocrPredict in libreadout.so, the image as given.
      - "harder" (also try_harder=True): through libreadout-scan.so: besides the image as given, also the display
        windows found in it, cut out, levelled, scaled, contrast-normalised and sheared upright (up to 19
        readings per image, so slower), and answers what most readings support.
      - "learned": libreadout-reader.so, with the row recogniser in model_dir (row-recogniser.prototxt and
        row-recogniser.caffemodel, and the row finder's row-finder.prototxt and row-finder.caffemodel when there),
        or in the first default folder holding one: the image, the rows the finder sees and the display windows
        found in it are read as whole rows, and every reading has a confidence and its corners (readings()).

    Threads: libreadout keeps one network per process and its calls must not overlap, so every call of the exact
    and harder engines, from any Reader in the process, holds one process-wide lock; readers with different
    networks may coexist, a read whose network is not the one in the library loading it again first. The learned
    engine holds a reader of its own in each Reader: Readers read in parallel from different threads, and a
    Reader shared between threads reads one image at a time. close() (or a with block) frees that reader.
    """

    def __init__(self, model_dir: Optional[PathLike] = None, try_harder: bool = False, engine: Optional[str] = None):
        self.engine = engine_of(engine, try_harder)
        self.try_harder = self.engine == "harder"
        self.network = None
        self.model_dir: Optional[str] = None
        self._handle = None
        if self.engine == "learned":
            self.model_dir = find_row_model(model_dir)
            self._reader = reader_library()
            self._lock = threading.Lock()
            self._handle = self._reader.open(self.model_dir)
            return
        self.network = find_network(model_dir)
        self._library = process_library()
        with self._library.lock:
            if self.try_harder:
                self._library.open_scan()
            self._library.load_network(self.network)

    def read(self, data_or_path: ImageInput) -> str:
        """The number in an encoded image (its bytes, as bytes or any object that lends them such as bytearray,
        memoryview or array.array, or the path of an image file in a format the library reads): the digits 0-9,
        at most one "." (and from the learned engine perhaps a leading "-"), or "" when the image shows no number.
        From the learned engine, the text of the most confident reading.

        Raises NotAnImageError, NoNetworkError or RecognitionFailedError (all ReadoutError) when the library
        cannot read the image, NotAnImageError too for a path that names no regular file (a folder, a named pipe,
        a device) or more bytes than the library reads, OSError when the file cannot be read, and TypeError for
        anything else.
        """
        if self.engine == "learned":
            readings = self.readings(data_or_path)
            return readings[0].text if readings else ""
        image, source = image_bytes(data_or_path)
        with self._library.lock:
            if self._library.loaded_network != self.network:
                self._library.load_network(self.network)
            return self._whole_answer(image, source)

    def readings(self, data_or_path: ImageInput) -> List[NumberReading]:
        """Every number read in the image, best first, as NumberReading(text, confidence, corners). The learned
        engine gives each reading's confidence and corners; the exact and harder engines give their one answer
        with None for both, or no reading when the answer is "". Raises as read() does."""
        if self.engine != "learned":
            text = self.read(data_or_path)
            return [NumberReading(text)] if text else []
        image, source = image_bytes(data_or_path)
        with self._lock:
            return self._all_readings(image, source)

    def close(self) -> None:
        """Frees the learned engine's reader; reading afterwards raises NoNetworkError. Nothing for the others."""
        if self._handle is not None:
            with self._lock:
                self._reader.close(self._handle)
                self._handle = None

    def __enter__(self) -> "Reader":
        return self

    def __exit__(self, *exception) -> None:
        self.close()

    def __del__(self) -> None:
        if getattr(self, "_handle", None) is not None:
            self.close()

    def _whole_answer(self, image: bytes, source: str) -> str:
        capacity = FIRST_CAPACITY
        code, text = self._library.predict(image, capacity, self.try_harder)
        while code == TRUNCATED:
            capacity *= 2
            code, text = self._library.predict(image, capacity, self.try_harder)
        if code != OK:
            raise error_for_code(code, source)
        return text

    def _all_readings(self, image: bytes, source: str) -> List[NumberReading]:
        code, count, readings = self._reader.read(self._handle, image, FIRST_READINGS)
        while code == TRUNCATED:
            code, count, readings = self._reader.read(self._handle, image, count)
        if code != OK:
            raise error_for_code(code, source)
        return readings
