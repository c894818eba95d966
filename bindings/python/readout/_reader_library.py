"""libreadout-reader.so as loaded into this process: the learned reader, whose handles are independent of each
other, so that it needs no process-wide lock."""

import ctypes
import os
import threading
from typing import List, Optional, Tuple

from ._library import find_reader_library, open_library
from .errors import NetworkLoadError
from .readings import NumberReading

TEXT_CAPACITY = 32  # READOUT_READER_TEXT_CAPACITY
ERROR_CAPACITY = 1024


class ReadoutReading(ctypes.Structure):
    """One reading as readout_reader.h lays it out."""

    _fields_ = [
        ("text", ctypes.c_char * TEXT_CAPACITY),
        ("confidence", ctypes.c_float),
        ("corners", ctypes.c_float * 8),
    ]


def number_reading(found: ReadoutReading) -> NumberReading:
    corners = tuple((float(found.corners[2 * c]), float(found.corners[2 * c + 1])) for c in range(4))
    return NumberReading(found.text.decode("ascii"), float(found.confidence), corners)


READER_FUNCTIONS = ("readoutReaderOpen", "readoutReaderRead", "readoutReaderClose")


class ReaderLibrary:
    """The functions of libreadout-reader.so. A handle it opens must not be used by two threads at once. A path
    that names no library, or a library without them, raises LibraryNotFoundError."""

    def __init__(self, path: str):
        self.path = path
        self._cdll = open_library(path, READER_FUNCTIONS)
        self._cdll.readoutReaderOpen.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
        self._cdll.readoutReaderOpen.restype = ctypes.c_void_p
        self._cdll.readoutReaderRead.argtypes = [
            ctypes.c_void_p,
            ctypes.c_char_p,
            ctypes.c_int,
            ctypes.POINTER(ReadoutReading),
            ctypes.c_int,
            ctypes.POINTER(ctypes.c_int),
        ]
        self._cdll.readoutReaderRead.restype = ctypes.c_int
        self._cdll.readoutReaderClose.argtypes = [ctypes.c_void_p]
        self._cdll.readoutReaderClose.restype = None

    def open(self, model_dir: str) -> int:
        """A new reader handle from the model folder; NetworkLoadError with the library's reason when it cannot."""
        error = ctypes.create_string_buffer(ERROR_CAPACITY)
        handle = self._cdll.readoutReaderOpen(os.fsencode(model_dir), error, ERROR_CAPACITY)
        if not handle:
            reason = error.value.decode(errors="replace")
            raise NetworkLoadError(f"the learned reader could not open {model_dir}: {reason}")
        return handle

    def read(self, handle: int, image: bytes, capacity: int) -> Tuple[int, int, List[NumberReading]]:
        """One readoutReaderRead call with room for `capacity` readings: its code, how many readings the image
        holds, and those written."""
        found = (ReadoutReading * max(capacity, 1))()
        count = ctypes.c_int(0)
        code = self._cdll.readoutReaderRead(handle, image, len(image), found, capacity, ctypes.byref(count))
        return code, count.value, [number_reading(found[i]) for i in range(min(count.value, capacity))]

    def close(self, handle: int) -> None:
        self._cdll.readoutReaderClose(handle)


_reader_library: Optional[ReaderLibrary] = None
_opening = threading.Lock()


def reader_library() -> ReaderLibrary:
    """The one ReaderLibrary of this process, opened on first use."""
    global _reader_library
    with _opening:
        if _reader_library is None:
            _reader_library = ReaderLibrary(find_reader_library())
        return _reader_library
