"""Fixtures: networks and scenes written by the project's fixture writer, and tiny images made here."""

import os
import subprocess
import threading
from pathlib import Path

import pytest

from readout import Reader


def _fixture_writer() -> str:
    writer = os.environ.get("READOUT_FIXTURE_WRITER")
    if not writer:
        pytest.fail("READOUT_FIXTURE_WRITER must name build/tests/readout_fixture_writer (ctest sets it)")
    return writer


# Tests ask for fixtures from several threads: one writes a file while the others wait for it.
_writing = threading.Lock()


def _write(kind: str, path: Path, number: int) -> Path:
    with _writing:
        if not path.exists():
            subprocess.run([_fixture_writer(), kind, str(path), str(number)], check=True)
    return path


def _writer_of(tmp_path_factory, folder: str, kind: str, name: str):
    """make(number, suffix): the fixture of that kind for number, written once into its own file of folder."""
    root = tmp_path_factory.mktemp(folder)

    def make(number: int, suffix: str = "") -> Path:
        return _write(kind, root / f"{name}{number}{suffix}", number)

    return make


@pytest.fixture(scope="session")
def network_dir(tmp_path_factory):
    """network_dir(digit): a folder holding a network that reads every glyph as digit."""
    return _writer_of(tmp_path_factory, "networks", "network", "reads")


@pytest.fixture(scope="session")
def row_model(tmp_path_factory):
    """row_model(digit): a model folder holding a row recogniser that reads every dark block of a row as digit."""
    return _writer_of(tmp_path_factory, "row-models", "rows", "rows")


@pytest.fixture(scope="session")
def row(tmp_path_factory):
    """row(blocks): a 32-pixel-high row of that many dark blocks, which the row recogniser reads block by block."""
    make = _writer_of(tmp_path_factory, "rows", "row", "row")
    return lambda blocks: make(blocks, ".png")


@pytest.fixture(scope="session")
def scene(tmp_path_factory):
    """scene(blocks, suffix): an image file of a panel with that many dark blocks, one glyph each."""
    make = _writer_of(tmp_path_factory, "scenes", "scene", "panel")
    return lambda blocks, suffix=".png": make(blocks, suffix)


@pytest.fixture(scope="session")
def small_display_photo(tmp_path_factory) -> Path:
    """A photo of a small display: the ink-column recogniser is unsure of it whole and reads its window."""
    return _write("photo", tmp_path_factory.mktemp("photo") / "small-display.png", 0)


@pytest.fixture(scope="session")
def meter_photo(tmp_path_factory) -> Path:
    """A tilted meter photo of five slanted digits, which the pipeline alone cuts badly."""
    return _write("meter", tmp_path_factory.mktemp("meters") / "meter.png", 5)


@pytest.fixture(scope="session")
def sevens(network_dir) -> Reader:
    return Reader(network_dir(7))


def uniform_pgm(width: int, height: int, level: int) -> bytes:
    """A grey image with no number in it, as a binary PGM file."""
    return f"P5\n{width} {height}\n255\n".encode() + bytes([level]) * (width * height)
