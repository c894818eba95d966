"""Large batches on a Dask cluster: every worker process loads the network once and reads its share of images.

    from distributed import Client, LocalCluster
    from readout.dask import read_folder

    with LocalCluster(n_workers=3, threads_per_worker=1) as cluster, Client(cluster) as client:
        readings = read_folder(client, "photos/", model_dir="models")

On a real cluster pass Client("tcp://scheduler:8786") instead; the paths and model_dir must then be visible to
every worker (a shared file system), since the workers open the files themselves.
"""

from typing import Iterable, List, Optional, Union

from distributed import Client, WorkerPlugin, get_worker

from .batch import Reading, image_paths, read_paths
from .network_files import PathLike
from .reader import Reader

BATCH_SIZE = 16  # images per task: enough to make the task overhead small, few enough to spread the work


class ReaderPlugin(WorkerPlugin):
    """Gives each worker process one Reader, made when the worker starts or joins, so the network is loaded
    once per process. One worker thread per process suffices: a process reads one image at a time."""

    def __init__(self, model_dir: Optional[PathLike]):
        self.model_dir = model_dir
        self.reader: Optional[Reader] = None

    def setup(self, worker) -> None:
        self.reader = Reader(self.model_dir)


def plugin_name(model_dir: Optional[PathLike]) -> str:
    """One plugin per network, so that batches with different networks can run side by side."""
    return f"readout-reader:{model_dir}"


def _read_on_worker(name: str, paths: List[str]) -> List[Reading]:
    return read_paths(get_worker().plugins[name].reader, paths)


def read_folder(
    client: Client,
    folder_or_paths: Union[PathLike, Iterable[PathLike]],
    model_dir: Optional[PathLike] = None,
    batch_size: int = BATCH_SIZE,
) -> List[Reading]:
    """Reads the image files of a folder (sorted by name), or the given paths, on the workers of client.

    Returns one Reading per image, in that order; an image that cannot be read has its error in the Reading and
    the others are still read. A network that fails to load on a worker raises here.
    """
    paths = image_paths(folder_or_paths)
    name = plugin_name(model_dir)
    client.register_worker_plugin(ReaderPlugin(model_dir), name=name)
    batches = [paths[start : start + batch_size] for start in range(0, len(paths), batch_size)]
    futures = client.map(_read_on_worker, [name] * len(batches), batches, pure=False)
    return [reading for batch in client.gather(futures) for reading in batch]
