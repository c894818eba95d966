"""One number read in an image."""

from typing import NamedTuple, Optional, Tuple

Corner = Tuple[float, float]


class NumberReading(NamedTuple):
    """A reading: its text and, from the learned engine, how sure it is (0 to 1) and the four corners of its row in
    the image's pixels (top left, top right, bottom right, bottom left, each (x, y)). The exact and harder engines
    measure neither: confidence and corners are None."""

    text: str
    confidence: Optional[float] = None
    corners: Optional[Tuple[Corner, Corner, Corner, Corner]] = None
