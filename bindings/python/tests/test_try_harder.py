"""Reader(try_harder=True): reads through libreadout-scan.so with the same network."""

import pytest

from readout import NotAnImageError, Reader


def test_trying_harder_reads_what_the_image_as_given_does_not(network_dir, meter_photo):
    plain = Reader(network_dir(7)).read(meter_photo)
    assert plain != "77777"
    assert Reader(network_dir(7), try_harder=True).read(meter_photo) == "77777"


def test_trying_harder_reads_a_plain_panel_as_plain_does(network_dir, scene):
    harder = Reader(network_dir(7), try_harder=True)
    assert harder.read(scene(4)) == "7777"
    assert harder.read(scene(4).read_bytes()) == "7777"


def test_trying_harder_fails_as_plain_does(network_dir):
    with pytest.raises(NotAnImageError):
        Reader(network_dir(7), try_harder=True).read(b"not an image")
