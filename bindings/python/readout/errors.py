"""The exceptions of the readout package, one per way a reading can fail."""

OK = 0
NO_NETWORK = -1
NOT_AN_IMAGE = -2
TRUNCATED = -3
FAILED = -4


class ReadoutError(Exception):
    """Base of every error raised by readout."""


class LibraryNotFoundError(ReadoutError):
    """libreadout.so (or libreadout-scan.so, libreadout-reader.so) was found neither where READOUT_LIBRARY
    (READOUT_SCAN_LIBRARY, READOUT_READER_LIBRARY) names it, nor beside the package, nor installed; or the file
    found is no library that exports its functions."""


class NetworkLoadError(ReadoutError):
    """The network files are missing, ambiguous or could not be loaded by the library."""


class NoNetworkError(ReadoutError):
    """The library holds no network."""


class NotAnImageError(ReadoutError, ValueError):
    """The bytes are empty or do not decode to an image, are more than the library reads, or the path names no
    regular file (a folder, a named pipe, a device)."""


class RecognitionFailedError(ReadoutError):
    """Decoding or recognition failed inside the library (an image library error, exhausted memory)."""


_ERRORS = {
    NO_NETWORK: (NoNetworkError, "no network is loaded in the library"),
    NOT_AN_IMAGE: (NotAnImageError, "the data is not an image"),
    FAILED: (RecognitionFailedError, "recognition failed inside the library"),
}


def error_for_code(code: int, source: str) -> ReadoutError:
    """The exception for a failing result code of ocrPredict; source names the image in the message."""
    kind, meaning = _ERRORS.get(code, (ReadoutError, f"the library answered the unknown code {code}"))
    return kind(f"{source}: {meaning}")
