"""Reading rendered images through the binding."""

from pathlib import Path

import pytest

import readout.reader
from readout import Reader

from conftest import uniform_pgm


@pytest.mark.parametrize("blocks, suffix", [(1, ".png"), (3, ".png"), (5, ".bmp"), (8, ".jpg"), (12, ".png")])
def test_reads_one_digit_per_block(sevens, scene, blocks, suffix):
    assert sevens.read(scene(blocks, suffix)) == "7" * blocks


@pytest.mark.parametrize("as_input", [bytes, bytearray, memoryview, str, Path], ids=lambda kind: kind.__name__)
def test_takes_bytes_and_paths_alike(sevens, scene, as_input):
    path = scene(4)
    data = path.read_bytes()
    image = as_input(path) if as_input in (str, Path) else as_input(data)
    assert sevens.read(image) == "7777"


def test_an_image_without_a_number_reads_as_empty_text(sevens):
    assert sevens.read(uniform_pgm(40, 30, 128)) == ""


def test_each_reader_reads_with_its_own_network(network_dir, scene):
    threes = Reader(network_dir(3))
    assert threes.read(scene(3)) == "333"


@pytest.mark.parametrize("first_capacity", [1, 2, 5, 13])
def test_an_answer_longer_than_the_buffer_comes_back_whole(sevens, scene, monkeypatch, first_capacity):
    monkeypatch.setattr(readout.reader, "FIRST_CAPACITY", first_capacity)
    assert sevens.read(scene(12)) == "7" * 12
    assert sevens.read(uniform_pgm(40, 30, 128)) == ""


def test_the_first_buffer_holds_a_long_reading_in_one_call(sevens, scene, monkeypatch):
    calls = []
    library = sevens._library
    real_predict = library.predict
    monkeypatch.setattr(library, "predict", lambda *args: calls.append(args) or real_predict(*args))
    sevens.read(scene(12))
    assert len(calls) == 1
