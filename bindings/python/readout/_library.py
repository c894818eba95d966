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
SCAN_VARIABLE = "READOUT_SCAN_LIBRARY"
SCAN_FILE = "libreadout-scan.so"
READER_VARIABLE = "READOUT_READER_LIBRARY"
READER_FILE = "libreadout-reader.so"

_PACKAGE = Path(__file__).resolve().parent


def _find(variable: str, file_name: str, folders: Tuple[Path, ...], installed_name: str) -> str:
    """The path that the environment variable names, else the file in the first folder that holds it, else the
    installed library."""
    named = os.environ.get(variable)
    if named:
        if not Path(named).is_file():
            raise LibraryNotFoundError(f"{variable} names {named}, which is no file")
        return named
    for folder in folders:
        if (folder / file_name).is_file():
            return str(folder / file_name)
    installed = ctypes.util.find_library(installed_name)
    if installed:
        return installed
    raise LibraryNotFoundError(
        f"{file_name} not found: set {variable} to its path, put it beside the package, or install it"
    )


def open_library(path: str, functions: Tuple[str, ...]) -> ctypes.CDLL:
    """The library at path, which must export the functions: a file that is no library, or a library without
    them, raises LibraryNotFoundError like a library found nowhere."""
    try:
        library = ctypes.CDLL(path)
    except OSError as error:
        raise LibraryNotFoundError(f"{path} cannot be loaded as a library: {error}") from None
    missing = [name for name in functions if not hasattr(library, name)]
    if missing:
        raise LibraryNotFoundError(f"{path} is not the library sought: it has no {', '.join(missing)}")
    return library


def find_library() -> str:
    """The path of libreadout.so: READOUT_LIBRARY when set, else beside the package, else the installed one."""
    return _find(LIBRARY_VARIABLE, LIBRARY_FILE, (_PACKAGE,), "readout")


def find_scan_library(library: str) -> str:
    """The path of libreadout-scan.so: READOUT_SCAN_LIBRARY when set, else beside the package, else beside
    libreadout.so, else the installed one."""
    return _find(SCAN_VARIABLE, SCAN_FILE, (_PACKAGE, Path(library).parent), "readout-scan")


def find_reader_library() -> str:
    """The path of libreadout-reader.so: READOUT_READER_LIBRARY when set, else beside the package, else beside
    libreadout.so (when that is found), else the installed one."""
    folders = [_PACKAGE]
    try:
        folders.append(Path(find_library()).parent)
    except LibraryNotFoundError:
        pass
    return _find(READER_VARIABLE, READER_FILE, tuple(folders), "readout-reader")


class ProcessLibrary:
    """The library of this process. It keeps one network for the whole process and its calls must not overlap,
    so every use holds `lock`, and `loaded_network` records which network is in it."""

    def __init__(self, path: str):
        self.path = path
        self._scan: Optional[ctypes.CDLL] = None
        self._cdll = open_library(path, ("ocrInit", "ocrPredict"))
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

    def open_scan(self) -> None:
        """Opens libreadout-scan.so, which reads through this library and its network. The caller holds the lock."""
        if self._scan is None:
            scan = open_library(find_scan_library(self.path), ("scanPredict",))
            scan.scanPredict.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
            scan.scanPredict.restype = ctypes.c_int
            self._scan = scan

    def predict(self, image: bytes, capacity: int, try_harder: bool = False) -> Tuple[int, str]:
        """One ocrPredict call (scanPredict when trying harder, after open_scan) with a text buffer of `capacity`
        bytes. The caller holds the lock."""
        text = ctypes.create_string_buffer(capacity)
        read = self._scan.scanPredict if try_harder else self._cdll.ocrPredict
        code = read(image, len(image), text, capacity)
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
