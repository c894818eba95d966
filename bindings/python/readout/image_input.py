"""The encoded image a caller hands over: bytes in memory or the path of an image file."""

import os
import stat
from pathlib import Path
from typing import Tuple, Union

from .errors import NotAnImageError

# Bytes, or any object that lends its memory as bytes (bytearray, memoryview, array.array, ...), or a path.
ImageInput = Union[bytes, bytearray, memoryview, str, os.PathLike]

# ocrPredict counts the bytes in a 32-bit signed int (READOUT_MAX_IMAGE_BYTES).
MAX_IMAGE_BYTES = 2**31 - 1
# What a file that grows while it is read is read on in.
READ_CHUNK = 1 << 20
# Opening a named pipe that no one writes to would wait for a writer; a terminal must not become ours.
OPEN_FLAGS = os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY | os.O_CLOEXEC

_KINDS = ((stat.S_ISDIR, "a folder"), (stat.S_ISFIFO, "a named pipe"), (stat.S_ISSOCK, "a socket"))


def _check_size(size: int, source: str) -> None:
    if size > MAX_IMAGE_BYTES:
        raise NotAnImageError(f"{source}: {size} bytes is more than the library reads ({MAX_IMAGE_BYTES})")


def _check_regular(mode: int, source: str) -> None:
    if stat.S_ISREG(mode):
        return
    kind = next((name for test, name in _KINDS if test(mode)), "a device")
    raise NotAnImageError(f"{source}: is {kind}, not an image file")


def _file_bytes(path: Path) -> bytes:
    """The bytes of the regular file at path, at most MAX_IMAGE_BYTES of them. Anything else is refused before it
    is opened, and checked again once open, in case the path was changed between the two."""
    source = str(path)
    _check_regular(path.stat().st_mode, source)
    with os.fdopen(os.open(path, OPEN_FLAGS), "rb") as file:
        status = os.fstat(file.fileno())
        _check_regular(status.st_mode, source)
        _check_size(status.st_size, source)
        os.set_blocking(file.fileno(), True)
        # One byte more than its size shows a file that grew since; it is then read on to its end or past the limit.
        chunks = [file.read(status.st_size + 1)]
        read = len(chunks[0])
        while status.st_size < read <= MAX_IMAGE_BYTES:
            chunk = file.read(min(READ_CHUNK, MAX_IMAGE_BYTES + 1 - read))
            if not chunk:
                break
            chunks.append(chunk)
            read += len(chunk)
    _check_size(read, source)
    return chunks[0] if len(chunks) == 1 else b"".join(chunks)


def image_bytes(data_or_path: ImageInput) -> Tuple[bytes, str]:
    """The encoded image as bytes, and a name for it in messages (the path, or "image data")."""
    if isinstance(data_or_path, (str, os.PathLike)):
        path = Path(data_or_path)
        return _file_bytes(path), str(path)
    kind = type(data_or_path).__name__
    try:
        view = memoryview(data_or_path)
    except TypeError:
        raise TypeError(f"expected the bytes of an encoded image or a path, got {kind}") from None
    if not view.contiguous:
        raise TypeError(f"the bytes of an encoded image must lie side by side in memory; this {kind} skips some")
    _check_size(view.nbytes, "image data")
    return (data_or_path if isinstance(data_or_path, bytes) else view.tobytes()), "image data"
