"""readout: reads the number shown on a display, meter, scale or label in a photograph.

    from readout import Reader
    reader = Reader("models")          # loads the network once
    print(reader.read("meter.jpg"))    # "1234.5"

Batches on a Dask cluster: readout.dask.read_folder.
"""

from .errors import (
    LibraryNotFoundError,
    NetworkLoadError,
    NoNetworkError,
    NotAnImageError,
    ReadoutError,
    RecognitionFailedError,
)
from .reader import Reader

__all__ = [
    "LibraryNotFoundError",
    "NetworkLoadError",
    "NoNetworkError",
    "NotAnImageError",
    "Reader",
    "ReadoutError",
    "RecognitionFailedError",
]
