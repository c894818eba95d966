"""The encoded image a caller hands over: bytes in memory or the path of an image file."""

import os
from pathlib import Path
from typing import Tuple, Union

from .errors import NotAnImageError

# Bytes, or any object that lends its memory as bytes (bytearray, memoryview, array.array, ...), or a path.
ImageInput = Union[bytes, bytearray, memoryview, str, os.PathLike]

# ocrPredict counts the bytes in a 32-bit signed int.
MAX_IMAGE_BYTES = 2**31 - 1


def _check_size(size: int, source: str) -> None:
    if size > MAX_IMAGE_BYTES:
        raise NotAnImageError(f"{source}: {size} bytes is more than the library reads ({MAX_IMAGE_BYTES})")


def image_bytes(data_or_path: ImageInput) -> Tuple[bytes, str]:
    """The encoded image as bytes, and a name for it in messages (the path, or "image data")."""
    if isinstance(data_or_path, (str, os.PathLike)):
        path = Path(data_or_path)
        _check_size(path.stat().st_size, str(path))
        return path.read_bytes(), str(path)
    kind = type(data_or_path).__name__
    try:
        view = memoryview(data_or_path)
    except TypeError:
        raise TypeError(f"expected the bytes of an encoded image or a path, got {kind}") from None
    if not view.contiguous:
        raise TypeError(f"the bytes of an encoded image must lie side by side in memory; this {kind} skips some")
    _check_size(view.nbytes, "image data")
    return (data_or_path if isinstance(data_or_path, bytes) else view.tobytes()), "image data"
