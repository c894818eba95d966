"""Reader: reads the number shown in an image with one network."""

from typing import Optional

from ._library import process_library
from .errors import OK, TRUNCATED, error_for_code
from .image_input import ImageInput, image_bytes
from .network_files import PathLike, find_network

# Room for any usual answer in one call; a longer one grows the buffer and reads again, so none is ever cut.
FIRST_CAPACITY = 256


class Reader:
    """Reads the number shown on a display, meter, scale or label in a photograph.

    Reader(model_dir) loads the network in model_dir (a folder holding one .prototxt and one .caffemodel), or the
    default network when model_dir is None, once; read() then reads one image per call.

    Reader(model_dir, try_harder=True) reads through libreadout-scan.so: besides the image as given, also the
    display windows found in it, cut out, levelled, scaled, contrast-normalised and sheared upright (up to 17
    readings per image, so slower), and answers what most readings support.

    Threads: libreadout keeps one network per process and its calls must not overlap, so every call into the
    library, from any Reader in the process, holds one process-wide lock. Readers may be shared between threads
    and used from several at once; their reads run one at a time. Readers with different networks may coexist:
    a read whose network is not the one in the library loads it again first, which costs a network load. For
    reads in parallel use several processes (see readout.dask).
    """

    def __init__(self, model_dir: Optional[PathLike] = None, try_harder: bool = False):
        self.network = find_network(model_dir)
        self.try_harder = try_harder
        self._library = process_library()
        with self._library.lock:
            if try_harder:
                self._library.open_scan()
            self._library.load_network(self.network)

    def read(self, data_or_path: ImageInput) -> str:
        """The number in an encoded image (its bytes, as bytes or any object that lends them such as bytearray,
        memoryview or array.array, or the path of an image file in a format the library reads): the digits 0-9
        and at most one ".", or "" when the image shows no number.

        Raises NotAnImageError, NoNetworkError or RecognitionFailedError (all ReadoutError) when the library
        cannot read the image, OSError when the file cannot be read, and TypeError for anything else.
        """
        image, source = image_bytes(data_or_path)
        with self._library.lock:
            if self._library.loaded_network != self.network:
                self._library.load_network(self.network)
            return self._whole_answer(image, source)

    def _whole_answer(self, image: bytes, source: str) -> str:
        capacity = FIRST_CAPACITY
        code, text = self._library.predict(image, capacity, self.try_harder)
        while code == TRUNCATED:
            capacity *= 2
            code, text = self._library.predict(image, capacity, self.try_harder)
        if code != OK:
            raise error_for_code(code, source)
        return text
