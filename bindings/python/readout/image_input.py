"""The encoded image a caller hands over: bytes in memory or the path of an image file."""

import os
from pathlib import Path
from typing import Tuple, Union

from .errors import NotAnImageError

ImageInput = Union[bytes, bytearray, memoryview, str, os.PathLike]

# ocrPredict counts the bytes in a 32-bit signed int.
MAX_IMAGE_BYTES = 2**31 - 1


def _check_size(size: int, source: str) -> None:
    if size > MAX_IMAGE_BYTES:
        raise NotAnImageError(f"{source}: {size} bytes is more than the library reads ({MAX_IMAGE_BYTES})")


def image_bytes(data_or_path: ImageInput) -> Tuple[bytes, str]:
    """The encoded image as bytes, and a name for it in messages (the path, or "image data")."""
    if isinstance(data_or_path, (bytes, bytearray, memoryview)):
        _check_size(memoryview(data_or_path).nbytes, "image data")
        return bytes(data_or_path), "image data"
    if isinstance(data_or_path, (str, os.PathLike)):
        path = Path(data_or_path)
        _check_size(path.stat().st_size, str(path))
        return path.read_bytes(), str(path)
    raise TypeError(f"expected image bytes or a path, got {type(data_or_path).__name__}")
