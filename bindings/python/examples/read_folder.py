#!/usr/bin/python3
"""Reads images (files, or every image of a folder) and prints a line per image (path, tab, number or error), then
the rate.

    read_folder.py PHOTOS --model models                          # in this process
    read_folder.py PHOTOS --model models --local-workers 3        # on a LocalCluster of 3 worker processes
    read_folder.py PHOTOS --model models --scheduler tcp://scheduler:8786
    read_folder.py PHOTOS --model models --engine learned         # any engine, here or on a cluster

The rate counts the reading only: starting a LocalCluster is not in it; loading the network on the workers is.
"""

import argparse
import sys
import time
from pathlib import Path

from readout import Reader
from readout.batch import image_paths, read_paths
from readout.reader import ENGINES


def read_here(paths, model_dir, engine):
    with Reader(model_dir, engine=engine) as reader:
        return read_paths(reader, paths)


def read_on_cluster(paths, model_dir, engine, scheduler, local_workers):
    from distributed import Client, LocalCluster

    from readout.dask import read_folder

    if scheduler:
        with Client(scheduler) as client:
            return timed(lambda: read_folder(client, paths, model_dir, engine=engine))
    with LocalCluster(n_workers=local_workers, threads_per_worker=1, dashboard_address=None) as cluster:
        with Client(cluster) as client:
            return timed(lambda: read_folder(client, paths, model_dir, engine=engine))


def timed(read):
    start = time.perf_counter()
    readings = read()
    return readings, time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("paths", nargs="+", help="image files, and folders whose image files are read")
    parser.add_argument("--model", help="folder holding the engine's models (default: the default models)")
    parser.add_argument("--engine", choices=ENGINES, default="exact", help="how to read (default: exact)")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", help="address of a running Dask scheduler")
    where.add_argument("--local-workers", type=int, help="start a LocalCluster of this many worker processes")
    arguments = parser.parse_args()

    paths = [path for given in arguments.paths for path in (image_paths(given) if Path(given).is_dir() else [given])]
    if arguments.scheduler or arguments.local_workers:
        readings, seconds = read_on_cluster(
            paths, arguments.model, arguments.engine, arguments.scheduler, arguments.local_workers
        )
    else:
        readings, seconds = timed(lambda: read_here(paths, arguments.model, arguments.engine))
    for reading in readings:
        print(f"{reading.path}\t{reading.text if reading.error is None else reading.error}")
    print(f"{len(readings)} images in {seconds:.2f} s: {len(readings) / seconds:.1f} images/s", file=sys.stderr)
    return 0 if all(reading.error is None for reading in readings) else 1


if __name__ == "__main__":
    sys.exit(main())
