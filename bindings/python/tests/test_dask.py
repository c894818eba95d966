"""A folder read on a LocalCluster of worker processes gives what one process reads."""

import os
import shutil
from concurrent.futures import ThreadPoolExecutor

import pytest
from distributed import Client, LocalCluster

from readout import NetworkLoadError, Reader
from readout.batch import image_paths, read_paths
from readout.dask import plugin_name, read_folder
from readout.network_files import network_in

WORKERS = 3


@pytest.fixture(scope="module")
def client(tmp_path_factory):
    with LocalCluster(
        n_workers=WORKERS,
        threads_per_worker=1,
        processes=True,
        dashboard_address=None,
        local_directory=str(tmp_path_factory.mktemp("dask")),
    ) as cluster, Client(cluster) as client:
        yield client


@pytest.fixture(scope="module")
def folder(scene, tmp_path_factory):
    folder = tmp_path_factory.mktemp("photos")
    for index, blocks in enumerate([1, 2, 3, 4, 5, 6, 7, 8, 2, 4, 6, 9, 11, 3]):
        shutil.copy(scene(blocks), folder / f"scene{index:02}.png")
    folder.joinpath("scene99.png").write_text("not a picture")
    return folder


def test_every_reading_equals_the_one_process_reading(client, folder, network_dir, sevens):
    readings = read_folder(client, folder, model_dir=network_dir(7), batch_size=2)
    assert readings == read_paths(sevens, image_paths(folder))
    assert [reading.text for reading in readings[:3]] == ["7", "77", "777"]
    assert readings[-1].error.startswith("NotAnImageError: ")


def test_each_worker_process_holds_its_own_reader(client, folder, network_dir):
    model_dir = network_dir(7)
    read_folder(client, folder, model_dir=model_dir)
    name = plugin_name(model_dir)
    workers = client.run(lambda dask_worker: (os.getpid(), dask_worker.plugins[name].reader.network))
    assert len({pid for pid, _ in workers.values()}) == WORKERS
    assert {network for _, network in workers.values()} == {network_in(model_dir)}


def test_batches_with_different_networks_at_once_keep_their_own(client, folder, network_dir):
    with ThreadPoolExecutor(2) as pool:
        threes, sevens = pool.map(lambda digit: read_folder(client, folder, network_dir(digit), 1), (3, 7))
    assert threes[0].text == "3"
    assert [r.text for r in threes] == [r.text and r.text.replace("7", "3") for r in sevens]


@pytest.fixture(scope="module")
def rows_folder(row, tmp_path_factory):
    folder = tmp_path_factory.mktemp("rows")
    for index, blocks in enumerate([1, 2, 3, 5, 8, 4, 2, 6]):
        shutil.copy(row(blocks), folder / f"row{index:02}.png")
    folder.joinpath("row99.png").write_text("not a picture")
    return folder


def test_the_learned_engine_on_the_workers_reads_what_it_reads_in_one_process(client, rows_folder, row_model):
    model_dir = row_model(7)
    readings = read_folder(client, rows_folder, model_dir=model_dir, batch_size=3, engine="learned")
    with Reader(model_dir, engine="learned") as here:
        assert readings == read_paths(here, image_paths(rows_folder))
    assert [reading.text for reading in readings[:3]] == ["7", "77", "777"]
    assert readings[-1].error.startswith("NotAnImageError: ")
    name = plugin_name(model_dir, "learned")
    engines = client.run(lambda dask_worker: dask_worker.plugins[name].reader.engine)
    assert set(engines.values()) == {"learned"}


def test_an_unknown_engine_is_refused_before_any_worker_reads(client, folder, network_dir):
    with pytest.raises(ValueError, match="not 'fast'"):
        read_folder(client, folder, model_dir=network_dir(7), engine="fast")


def test_a_network_that_fails_to_load_on_the_workers_raises(client, folder, tmp_path):
    with pytest.raises(NetworkLoadError, match="holds no .prototxt"):
        read_folder(client, folder, model_dir=tmp_path)
