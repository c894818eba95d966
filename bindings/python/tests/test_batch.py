"""Batches in one process: the images of a folder, and failures that do not stop the batch."""

import pytest

from readout.batch import Reading, image_paths, read_paths


def test_a_folder_gives_its_image_files_sorted_by_name(tmp_path):
    for name in ["b.PNG", "a.jpg", "c.txt", "d.tiff"]:
        tmp_path.joinpath(name).write_bytes(b"")
    tmp_path.joinpath("e.png").mkdir()
    assert image_paths(tmp_path) == [str(tmp_path / name) for name in ["a.jpg", "b.PNG", "d.tiff"]]


def test_given_paths_are_kept_in_their_order(tmp_path):
    paths = [tmp_path / "z.png", tmp_path / "a.png"]
    assert image_paths(paths) == [str(p) for p in paths]


def test_a_single_path_must_be_a_folder(tmp_path):
    with pytest.raises(NotADirectoryError):
        image_paths(tmp_path / "meter.png")


def test_images_that_fail_are_reported_and_the_rest_still_read(sevens, scene, tmp_path):
    text_file = tmp_path / "notes.png"
    text_file.write_text("no picture")
    paths = [str(scene(2)), str(text_file), str(tmp_path / "absent.png"), str(scene(3))]
    readings = read_paths(sevens, paths)
    assert [reading.path for reading in readings] == paths
    assert readings[0] == Reading(paths[0], "77", None)
    assert readings[1].text is None and readings[1].error.startswith("NotAnImageError: ")
    assert readings[2].text is None and readings[2].error.startswith("FileNotFoundError: ")
    assert readings[3] == Reading(paths[3], "777", None)
