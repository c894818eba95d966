"""readout: reads the number shown on a display, meter, scale or label in a photograph.

    from readout import Reader
    reader = Reader("models")          # loads the network once
    print(reader.read("meter.jpg"))    # "1234.5"

    learned = Reader("models", engine="learned")
    for reading in learned.readings("meter.jpg"):   # NumberReading(text, confidence, corners), best first
        print(reading.text, reading.confidence, reading.corners)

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
from .readings import NumberReading

__all__ = [
    "LibraryNotFoundError",
    "NetworkLoadError",
    "NoNetworkError",
    "NotAnImageError",
    "NumberReading",
    "Reader",
    "ReadoutError",
    "RecognitionFailedError",
]
