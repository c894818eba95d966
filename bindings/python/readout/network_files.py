"""Where the models are: a glyph network's two files in a folder holding one .prototxt and one .caffemodel, and the
learned engine's row recogniser (row-recogniser.prototxt and row-recogniser.caffemodel) and row finder
(row-finder.prototxt and row-finder.caffemodel), which may share it."""

import os
from pathlib import Path
from typing import List, NamedTuple, Optional, Union

from .errors import NetworkLoadError

PathLike = Union[str, os.PathLike]

_PACKAGE = Path(__file__).resolve().parent
_SOURCE_TREE = _PACKAGE.parents[2]  # bindings/python/readout -> the checkout's root
ROW_RECOGNISER_FILES = ("row-recogniser.prototxt", "row-recogniser.caffemodel")
LEARNED_READER_FILES = ROW_RECOGNISER_FILES + ("row-finder.prototxt", "row-finder.caffemodel")


class NetworkFiles(NamedTuple):
    prototxt: str
    weights: str


def default_model_dirs() -> List[Path]:
    """Where the default models are looked for, in order: shipped inside the package, the source tree's models/,
    then the installed share/readout/."""
    folders = [_PACKAGE / "models"]
    if (_SOURCE_TREE / "include" / "readout.h").is_file():
        folders.append(_SOURCE_TREE / "models")
    return folders + [Path("/usr/local/share/readout"), Path("/usr/share/readout")]


def _only_file(folder: Path, suffix: str) -> str:
    found = sorted(path for path in folder.glob("*" + suffix) if path.name not in LEARNED_READER_FILES)
    if len(found) != 1:
        what = "no" if not found else f"{len(found)}"
        raise NetworkLoadError(f"{folder} holds {what} {suffix} files; a network folder holds exactly one")
    return str(found[0].resolve())


def network_in(folder: PathLike) -> NetworkFiles:
    """The network in folder: its one .prototxt (description) and one .caffemodel (weights), the learned reader's
    apart."""
    folder = Path(folder)
    if not folder.is_dir():
        raise NetworkLoadError(f"{folder} is not a folder")
    return NetworkFiles(_only_file(folder, ".prototxt"), _only_file(folder, ".caffemodel"))


def find_network(model_dir: Optional[PathLike]) -> NetworkFiles:
    """The network in model_dir, or the default network when model_dir is None."""
    if model_dir is not None:
        return network_in(model_dir)
    for folder in default_model_dirs():
        if any(path.name not in LEARNED_READER_FILES for path in folder.glob("*.prototxt")):
            return network_in(folder)
    searched = ", ".join(str(folder) for folder in default_model_dirs())
    raise NetworkLoadError(f"no default network found (searched {searched}); pass model_dir")


def holds_row_model(folder: Path) -> bool:
    return all((folder / name).is_file() for name in ROW_RECOGNISER_FILES)


def find_row_model(model_dir: Optional[PathLike]) -> str:
    """The learned engine's model folder: model_dir, or the first default folder that holds the row recogniser
    when model_dir is None. Whether the files in model_dir can be read is for the library to say."""
    if model_dir is not None:
        return str(Path(model_dir))
    for folder in default_model_dirs():
        if holds_row_model(folder):
            return str(folder)
    searched = ", ".join(str(folder) for folder in default_model_dirs())
    raise NetworkLoadError(f"no default row recogniser found (searched {searched}); pass model_dir")
