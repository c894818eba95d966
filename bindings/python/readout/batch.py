"""Reading many images: the image files of a folder, and one Reading per image, failures included."""

import os
from pathlib import Path
from typing import Iterable, List, NamedTuple, Optional, Union

from .errors import ReadoutError
from .network_files import PathLike
from .reader import Reader

IMAGE_SUFFIXES = {".bmp", ".jpeg", ".jpg", ".pgm", ".png", ".pnm", ".ppm", ".tif", ".tiff", ".webp"}


class Reading(NamedTuple):
    path: str
    text: Optional[str]  # None when the image could not be read
    error: Optional[str]  # why not, as "ExceptionName: message"


def image_paths(folder_or_paths: Union[PathLike, Iterable[PathLike]]) -> List[str]:
    """The image files of a folder, sorted by name; or the given paths, in their order."""
    if isinstance(folder_or_paths, (str, os.PathLike)):
        folder = Path(folder_or_paths)
        if not folder.is_dir():
            raise NotADirectoryError(f"{folder} is not a folder")
        return sorted(str(p) for p in folder.iterdir() if p.suffix.lower() in IMAGE_SUFFIXES and p.is_file())
    return [str(p) for p in folder_or_paths]


def read_paths(reader: Reader, paths: Iterable[str]) -> List[Reading]:
    """Reads every path; an image that fails gives a Reading with its error and the others are still read."""
    readings = []
    for path in paths:
        try:
            readings.append(Reading(path, reader.read(path), None))
        except (ReadoutError, OSError) as error:
            readings.append(Reading(path, None, f"{type(error).__name__}: {error}"))
    return readings
