"""Every way a reading or a network load can fail, each as its own clear exception."""

import array
import ctypes.util
import os
import shutil
import subprocess
import sys

import pytest

import readout._library
import readout._reader_library
import readout.image_input
import readout.network_files
from readout import (
    LibraryNotFoundError,
    NetworkLoadError,
    NoNetworkError,
    NotAnImageError,
    Reader,
    ReadoutError,
    RecognitionFailedError,
)
from readout._library import ProcessLibrary, find_library
from readout.errors import error_for_code
from readout.image_input import MAX_IMAGE_BYTES

# A network with no layers: it cannot classify a glyph, so the library refuses it.
LAYERLESS_NETWORK = 'name: "layerless"\ninput: "data"\ninput_dim: 1\ninput_dim: 1\ninput_dim: 24\ninput_dim: 24\n'
# A network that reads but cannot run on a glyph: its reshape does not fit the 24 x 24 input.
UNRUNNABLE_NETWORK = LAYERLESS_NETWORK + (
    'layer { name: "r" type: "Reshape" bottom: "data" top: "prob" reshape_param { shape { dim: 7 dim: 5 } } }\n'
)


def network_folder(tmp_path, description: str, weights: bytes = b""):
    tmp_path.joinpath("net.prototxt").write_text(description)
    tmp_path.joinpath("net.caffemodel").write_bytes(weights)
    return tmp_path


@pytest.mark.parametrize(
    "code, kind",
    [(-1, NoNetworkError), (-2, NotAnImageError), (-4, RecognitionFailedError), (-3, ReadoutError), (7, ReadoutError)],
)
def test_each_failing_code_becomes_its_exception(code, kind):
    error = error_for_code(code, "meter.png")
    assert type(error) is kind
    assert str(error).startswith("meter.png: ")


def test_not_an_image_is_also_a_value_error():
    assert isinstance(error_for_code(-2, "x"), ValueError)


@pytest.mark.parametrize(
    "data",
    [b"", b"hello\n", b"\x89PNG\r\n\x1a\n", "truncated png"],
    ids=["empty", "text", "png signature only", "truncated png"],
)
def test_bytes_that_are_no_image(sevens, scene, data):
    if data == "truncated png":
        data = scene(3).read_bytes()[:60]
    with pytest.raises(NotAnImageError, match="image data: the data is not an image"):
        sevens.read(data)


def test_a_file_that_is_no_image_is_named_in_the_message(sevens, tmp_path):
    path = tmp_path / "notes.png"
    path.write_text("not a picture")
    with pytest.raises(NotAnImageError, match="notes.png"):
        sevens.read(path)


def test_a_missing_file_raises_file_not_found(sevens, tmp_path):
    with pytest.raises(FileNotFoundError):
        sevens.read(tmp_path / "absent.png")


def test_an_image_larger_than_the_library_counts_is_refused_unread(sevens, tmp_path):
    huge = tmp_path / "huge.png"
    with open(huge, "wb") as sparse:
        sparse.truncate(MAX_IMAGE_BYTES + 1)
    with pytest.raises(NotAnImageError, match="more than the library reads"):
        sevens.read(huge)


@pytest.mark.parametrize("wrong", [None, 42, ["meter.png"]])
def test_input_of_another_type_is_a_type_error(sevens, wrong):
    with pytest.raises(TypeError, match="expected the bytes of an encoded image or a path"):
        sevens.read(wrong)


@pytest.mark.parametrize(
    "lend", [bytearray, memoryview, lambda data: array.array("B", data), lambda data: memoryview(data).cast("c")],
    ids=["bytearray", "memoryview", "array", "memoryview of chars"],
)
def test_any_object_that_lends_its_bytes_is_read_as_they_are(sevens, scene, lend):
    assert sevens.read(lend(scene(3).read_bytes())) == "777"


def test_bytes_that_do_not_lie_side_by_side_are_a_type_error(sevens, scene):
    with pytest.raises(TypeError, match="side by side"):
        sevens.read(memoryview(scene(3).read_bytes())[::2])


def test_a_file_longer_than_its_stated_size_is_read_no_further_than_the_limit(sevens, monkeypatch):
    # /proc's files state a size of 0 and hold more.
    monkeypatch.setattr(readout.image_input, "MAX_IMAGE_BYTES", 100)
    with pytest.raises(NotAnImageError, match="101 bytes is more than the library reads"):
        sevens.read("/proc/self/maps")


# Reads the path as Reader.read does, in a process of its own with little memory and time, so that a path read
# without end, or a wait for a writer, fails the test instead of the machine: prints what was raised.
READ_IN_A_CHILD = """
import resource, sys
resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
from readout.image_input import image_bytes
try:
    image_bytes(sys.argv[1])
    print("read")
except Exception as error:
    print(type(error).__name__, error)
"""


def fifo(tmp_path):
    path = tmp_path / "pipe.png"
    os.mkfifo(path)
    return path


def folder(tmp_path):
    path = tmp_path / "photos.png"
    path.mkdir()
    return path


@pytest.mark.parametrize(
    "make, kind",
    [(folder, "a folder"), (fifo, "a named pipe"), (lambda tmp_path: "/dev/zero", "a device")],
    ids=["folder", "named pipe", "endless device"],
)
def test_a_path_that_names_no_regular_file_is_refused_unread(tmp_path, make, kind):
    path = make(tmp_path)
    try:
        child = subprocess.run(
            [sys.executable, "-c", READ_IN_A_CHILD, str(path)], capture_output=True, text=True, timeout=30
        )
    except subprocess.TimeoutExpired:
        pytest.fail(f"reading {kind} waited")
    assert child.stdout.startswith(f"NotAnImageError {path}: is {kind}, not an image file"), child.stdout + child.stderr


def test_reader_read_refuses_a_folder(sevens, tmp_path):
    with pytest.raises(NotAnImageError, match="is a folder, not an image file"):
        sevens.read(folder(tmp_path))


@pytest.mark.parametrize(
    "library, says",
    [("text", "cannot be loaded as a library"), ("libm", "is not the library sought: it has no ocrInit, ocrPredict")],
)
def test_a_library_that_is_no_readout_library_is_a_library_error(tmp_path, library, says):
    path = tmp_path / "libreadout.so"
    path.write_text("not a library\n")
    named = str(path) if library == "text" else ctypes.util.find_library("m")
    with pytest.raises(LibraryNotFoundError, match=says):
        ProcessLibrary(named)


@pytest.mark.parametrize("description", [LAYERLESS_NETWORK, UNRUNNABLE_NETWORK], ids=["layerless", "unrunnable"])
def test_a_network_that_cannot_classify_is_refused_and_the_loaded_one_stays(sevens, scene, tmp_path, description):
    with pytest.raises(NetworkLoadError, match="could not load"):
        Reader(network_folder(tmp_path, description))
    assert sevens.read(scene(2)) == "77"


@pytest.mark.parametrize(
    "code, kind",
    [(-1, NoNetworkError), (-2, NotAnImageError), (-4, RecognitionFailedError), (-9, ReadoutError)],
)
def test_each_failing_code_becomes_its_own_exception(code, kind):
    error = error_for_code(code, "meter.png")
    assert type(error) is kind
    assert str(error).startswith("meter.png: ")


@pytest.mark.parametrize(
    "files, message",
    [
        ({}, "holds no .prototxt"),
        ({"net.prototxt": "x"}, "holds no .caffemodel"),
        ({"a.prototxt": "x", "b.prototxt": "x", "n.caffemodel": ""}, "holds 2 .prototxt"),
        ({"net.prototxt": "layer { this is not", "net.caffemodel": ""}, "could not load"),
    ],
    ids=["empty folder", "no weights", "two descriptions", "junk description"],
)
def test_a_folder_without_a_loadable_network(tmp_path, files, message):
    for name, text in files.items():
        tmp_path.joinpath(name).write_text(text)
    with pytest.raises(NetworkLoadError, match=message):
        Reader(tmp_path)


def test_a_model_dir_that_is_no_folder(tmp_path):
    with pytest.raises(NetworkLoadError, match="is not a folder"):
        Reader(tmp_path / "absent")


def test_a_failed_load_leaves_the_loaded_network_in_use(sevens, scene, tmp_path):
    loaded = sevens._library.loaded_network
    with pytest.raises(NetworkLoadError):
        Reader(network_folder(tmp_path, "layer { this is not"))
    assert sevens._library.loaded_network == loaded
    assert sevens.read(scene(2)) == "77"


def test_the_default_network_is_the_first_folder_that_holds_one(network_dir, scene, tmp_path, monkeypatch):
    empty = tmp_path / "empty"
    empty.mkdir()
    monkeypatch.setattr(readout.network_files, "default_model_dirs", lambda: [tmp_path / "absent", empty])
    with pytest.raises(NetworkLoadError, match="no default network found"):
        Reader()
    shutil.copytree(network_dir(3), tmp_path / "threes")
    monkeypatch.setattr(
        readout.network_files, "default_model_dirs", lambda: [empty, tmp_path / "threes", network_dir(7)]
    )
    assert Reader().read(scene(2)) == "33"


def test_the_library_is_looked_for_in_the_environment_then_beside_the_package_then_installed(monkeypatch, tmp_path):
    package = tmp_path / "readout"
    package.mkdir()
    monkeypatch.setattr(readout._library, "_PACKAGE", package)
    monkeypatch.setattr(ctypes.util, "find_library", lambda name: f"/usr/lib/lib{name}.so.0")
    named = tmp_path / "named.so"
    named.write_bytes(b"")
    beside = package / "libreadout.so"
    beside.write_bytes(b"")

    monkeypatch.setenv("READOUT_LIBRARY", str(named))
    assert find_library() == str(named)
    monkeypatch.delenv("READOUT_LIBRARY")
    assert find_library() == str(beside)
    beside.unlink()
    assert find_library() == "/usr/lib/libreadout.so.0"
    monkeypatch.setattr(ctypes.util, "find_library", lambda name: None)
    with pytest.raises(LibraryNotFoundError, match="READOUT_LIBRARY"):
        find_library()


@pytest.mark.parametrize(
    "named, says",
    [
        (lambda tmp_path: tmp_path / "absent.so", "which is no file"),
        (lambda tmp_path: tmp_path, "which is no file"),
        (lambda tmp_path: tmp_path / "notes.so", "cannot be loaded as a library"),
        (lambda tmp_path: find_library(), "is not the library sought: it has no readoutReaderOpen"),
    ],
    ids=["absent", "folder", "no library", "libreadout.so"],
)
def test_a_wrong_reader_library_in_the_environment_is_a_library_error(row_model, monkeypatch, tmp_path, named, says):
    tmp_path.joinpath("notes.so").write_text("not a library\n")
    monkeypatch.setattr(readout._reader_library, "_reader_library", None)  # look for it again
    monkeypatch.setenv("READOUT_READER_LIBRARY", str(named(tmp_path)))
    with pytest.raises(LibraryNotFoundError, match=says):
        Reader(row_model(7), engine="learned")


def test_a_library_path_in_the_environment_that_names_no_file(monkeypatch, tmp_path):
    monkeypatch.setenv("READOUT_LIBRARY", str(tmp_path / "absent.so"))
    with pytest.raises(LibraryNotFoundError, match="absent.so"):
        find_library()


def test_the_learned_readers_files_beside_a_network_are_not_taken_for_it(network_dir, tmp_path, scene):
    for path in network_dir(7).iterdir():
        shutil.copy(path, tmp_path / path.name)
    for name in readout.network_files.LEARNED_READER_FILES:
        tmp_path.joinpath(name).write_text("not the glyph network")
    assert Reader(tmp_path).read(scene(3)) == "777"
