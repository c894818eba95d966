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


@pytest.fixture(scope="session")
def network_dir(tmp_path_factory):
    """network_dir(digit): a folder holding a network that reads every glyph as digit."""
    root = tmp_path_factory.mktemp("networks")

    def make(digit: int) -> Path:
        return _write("network", root / f"reads{digit}", digit)

    return make


@pytest.fixture(scope="session")
def scene(tmp_path_factory):
    """scene(blocks, suffix): an image file of a panel with that many dark blocks, one glyph each."""
    folder = tmp_path_factory.mktemp("scenes")

    def make(blocks: int, suffix: str = ".png") -> Path:
        return _write("scene", folder / f"panel{blocks}{suffix}", blocks)

    return make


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
