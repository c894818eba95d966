"""libreadout.so as loaded into this process, with the one network it keeps."""

import ctypes
import ctypes.util
import os
import threading
from pathlib import Path
from typing import Optional, Tuple

from .errors import LibraryNotFoundError, NetworkLoadError
from .network_files import NetworkFiles

LIBRARY_VARIABLE = "READOUT_LIBRARY"
LIBRARY_FILE = "libreadout.so"

_PACKAGE = Path(__file__).resolve().parent


def find_library() -> str:
    """The path of libreadout.so: READOUT_LIBRARY when set, else beside the package, else the installed one."""
    named = os.environ.get(LIBRARY_VARIABLE)
    if named:
        if not Path(named).is_file():
            raise LibraryNotFoundError(f"{LIBRARY_VARIABLE} names {named}, which is no file")
        return named
    beside = _PACKAGE / LIBRARY_FILE
    if beside.is_file():
        return str(beside)
    installed = ctypes.util.find_library("readout")
    if installed:
        return installed
    raise LibraryNotFoundError(
        f"{LIBRARY_FILE} not found: set {LIBRARY_VARIABLE} to its path, put it beside the package, or install it"
    )


class ProcessLibrary:
    """The library of this process. It keeps one network for the whole process and its calls must not overlap,
    so every use holds `lock`, and `loaded_network` records which network is in it."""

    def __init__(self, path: str):
        self._cdll = ctypes.CDLL(path)
        self._cdll.ocrInit.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self._cdll.ocrInit.restype = ctypes.c_bool
        self._cdll.ocrPredict.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        self._cdll.ocrPredict.restype = ctypes.c_int
        self.lock = threading.Lock()
        self.loaded_network: Optional[NetworkFiles] = None

    def load_network(self, network: NetworkFiles) -> None:
        """Installs the network; on failure the library keeps the one it had. The caller holds the lock."""
        if not self._cdll.ocrInit(os.fsencode(network.prototxt), os.fsencode(network.weights)):
            raise NetworkLoadError(f"the library could not load the network {network.prototxt}, {network.weights}")
        self.loaded_network = network

    def predict(self, image: bytes, capacity: int) -> Tuple[int, str]:
        """One ocrPredict call with a text buffer of `capacity` bytes. The caller holds the lock."""
        text = ctypes.create_string_buffer(capacity)
        code = self._cdll.ocrPredict(image, len(image), text, capacity)
        return code, text.value.decode("ascii")


_process_library: Optional[ProcessLibrary] = None
_opening = threading.Lock()


def process_library() -> ProcessLibrary:
    """The one ProcessLibrary of this process, opened on first use."""
    global _process_library
    with _opening:
        if _process_library is None:
            _process_library = ProcessLibrary(find_library())
        return _process_library
