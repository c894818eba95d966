"""Reader(engine="learned"): libreadout-reader.so, every reading with its confidence and corners."""

import ctypes.util
import threading
from concurrent.futures import ThreadPoolExecutor

import pytest

import readout._library
import readout.network_files
from readout import NetworkLoadError, NoNetworkError, NotAnImageError, NumberReading, Reader
from readout._library import find_reader_library
from readout.reader import engine_of

from conftest import uniform_pgm

# The fixture rows: blocks four pixels wide from x = 8, one light column of four apart, 32 pixels high.
FIRST_INK = 8
ROW_HEIGHT = 32


def ink_right_edge(blocks: int) -> int:
    return FIRST_INK + 8 * blocks - 4


@pytest.mark.parametrize("blocks", [1, 3, 6])
def test_reads_a_row_with_its_confidence_and_corners_around_the_ink(row_model, row, blocks):
    with Reader(row_model(7), engine="learned") as reader:
        readings = reader.readings(row(blocks))
        assert reader.read(row(blocks)) == "7" * blocks
    best = readings[0]
    assert isinstance(best, NumberReading) and best.text == "7" * blocks
    assert 0.0 < best.confidence <= 1.0
    assert len(best.corners) == 4 and all(len(corner) == 2 for corner in best.corners)
    (left, top), (right, _), (_, bottom), _ = best.corners
    assert left <= FIRST_INK and right >= ink_right_edge(blocks)
    assert top <= 0.5 and bottom >= ROW_HEIGHT - 0.5
    assert [r.confidence for r in readings] == sorted((r.confidence for r in readings), reverse=True)


def test_bytes_and_paths_read_alike_and_an_image_without_ink_has_no_reading(row_model, row):
    reader = Reader(row_model(4), engine="learned")
    assert reader.readings(row(2).read_bytes()) == reader.readings(str(row(2)))
    assert reader.readings(uniform_pgm(64, 32, 200)) == []
    assert reader.read(uniform_pgm(64, 32, 200)) == ""


def test_more_readings_than_the_first_room_come_back_whole(row_model, small_display_photo, monkeypatch):
    reader = Reader(row_model(7), engine="learned")
    every = reader.readings(small_display_photo)
    assert len(every) >= 2, "the photo as a row and the window in it"
    monkeypatch.setattr(readout.reader, "FIRST_READINGS", 1)
    assert reader.readings(small_display_photo) == every


@pytest.mark.parametrize("engine", ["exact", "harder"])
def test_the_glyph_engines_give_one_reading_without_confidence_or_corners(network_dir, scene, engine):
    reader = Reader(network_dir(7), engine=engine)
    answer = reader.read(scene(3))
    assert answer.strip("7") == "" and answer
    assert reader.readings(scene(3)) == [NumberReading(answer, None, None)]
    assert reader.readings(uniform_pgm(40, 30, 128)) == []


@pytest.mark.parametrize(
    "engine, try_harder, chosen",
    [(None, False, "exact"), (None, True, "harder"), ("harder", True, "harder"), ("learned", False, "learned")],
)
def test_try_harder_is_another_name_for_the_harder_engine(engine, try_harder, chosen):
    assert engine_of(engine, try_harder) == chosen


@pytest.mark.parametrize(
    "engine, try_harder, message", [("fast", False, "not 'fast'"), ("learned", True, "does not go with")]
)
def test_an_unknown_engine_or_one_against_try_harder_is_refused(network_dir, engine, try_harder, message):
    with pytest.raises(ValueError, match=message):
        Reader(network_dir(7), engine=engine, try_harder=try_harder)


def test_a_folder_without_a_row_recogniser_is_refused_naming_the_file(network_dir, tmp_path):
    with pytest.raises(NetworkLoadError, match="row-recogniser"):
        Reader(network_dir(7), engine="learned")
    with pytest.raises(NetworkLoadError, match="no such model folder"):
        Reader(tmp_path / "absent", engine="learned")


def test_bytes_that_are_no_image_and_a_closed_reader(row_model):
    reader = Reader(row_model(7), engine="learned")
    with pytest.raises(NotAnImageError, match="image data"):
        reader.read(b"not an image")
    reader.close()
    reader.close()
    with pytest.raises(NoNetworkError):
        reader.read(uniform_pgm(8, 8, 0))


def test_the_default_row_recogniser_is_the_first_default_folder_that_holds_one(row_model, network_dir, row,
                                                                              monkeypatch, tmp_path):
    folders = [tmp_path / "absent", network_dir(7), row_model(3), row_model(5)]
    monkeypatch.setattr(readout.network_files, "default_model_dirs", lambda: folders)
    assert Reader(engine="learned").read(row(2)) == "33"
    monkeypatch.setattr(readout.network_files, "default_model_dirs", lambda: folders[:2])
    with pytest.raises(NetworkLoadError, match="no default row recogniser found"):
        Reader(engine="learned")


def test_a_glyph_network_beside_the_row_recogniser_is_found_as_before(network_dir, row_model, scene, tmp_path):
    both = tmp_path / "both"
    both.mkdir()
    for folder in (network_dir(7), row_model(2)):
        for file in folder.iterdir():
            (both / file.name).write_bytes(file.read_bytes())
    assert Reader(both).read(scene(3)) == "777"
    assert Reader(both, engine="learned").read(scene(3)).strip("2") == ""


def test_readers_read_in_parallel_and_each_one_image_at_a_time(row_model, row, monkeypatch):
    readers = [Reader(row_model(7), engine="learned") for _ in range(2)]
    library = readers[0]._reader
    real_read = library.read
    both_in = threading.Barrier(2, timeout=30)
    in_flight = {}
    overlaps = []
    counting = threading.Lock()

    def watched_read(handle, *args):
        with counting:
            in_flight[handle] = in_flight.get(handle, 0) + 1
            overlaps.append(in_flight[handle])
        both_in.wait()  # breaks, failing the read, unless the two readers are inside at once
        try:
            return real_read(handle, *args)
        finally:
            with counting:
                in_flight[handle] -= 1

    monkeypatch.setattr(library, "read", watched_read)
    jobs = [readers[i % 2] for i in range(8)]
    with ThreadPoolExecutor(4) as pool:
        answers = list(pool.map(lambda reader: reader.read(row(3)), jobs))
    assert answers == ["777"] * len(jobs)
    assert max(overlaps) == 1, "one reader reads one image at a time"


def test_the_reader_library_is_looked_for_in_the_environment_beside_the_package_and_libreadout(
    monkeypatch, tmp_path
):
    package, elsewhere = tmp_path / "readout", tmp_path / "lib"
    package.mkdir()
    elsewhere.mkdir()
    monkeypatch.setattr(readout._library, "_PACKAGE", package)
    monkeypatch.setattr(ctypes.util, "find_library", lambda name: f"/usr/lib/lib{name}.so.0")
    named = tmp_path / "named.so"
    named.write_bytes(b"")
    (elsewhere / "libreadout.so").write_bytes(b"")
    monkeypatch.setenv("READOUT_LIBRARY", str(elsewhere / "libreadout.so"))

    monkeypatch.setenv("READOUT_READER_LIBRARY", str(named))
    assert find_reader_library() == str(named)
    monkeypatch.delenv("READOUT_READER_LIBRARY")
    assert find_reader_library() == "/usr/lib/libreadout-reader.so.0"
    (elsewhere / "libreadout-reader.so").write_bytes(b"")
    assert find_reader_library() == str(elsewhere / "libreadout-reader.so")
    (package / "libreadout-reader.so").write_bytes(b"")
    assert find_reader_library() == str(package / "libreadout-reader.so")
