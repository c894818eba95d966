"""Large batches on a Dask cluster: every worker process loads the models once and reads its share of images,
with any engine.

    from distributed import Client, LocalCluster
    from readout.dask import read_folder

    with LocalCluster(n_workers=3, threads_per_worker=1) as cluster, Client(cluster) as client:
        readings = read_folder(client, "photos/", model_dir="models")
        learned = read_folder(client, "photos/", model_dir="models", engine="learned")

On a real cluster pass Client("tcp://scheduler:8786") instead; the paths and model_dir must then be visible to
every worker (a shared file system), since the workers open the files themselves.
"""

from typing import Iterable, List, Optional, Union

from distributed import Client, WorkerPlugin, get_worker

from .batch import Reading, image_paths, read_paths
from .network_files import PathLike
from .reader import Reader, engine_of

BATCH_SIZE = 16  # images per task: enough to make the task overhead small, few enough to spread the work


class ReaderPlugin(WorkerPlugin):
    """Gives each worker process one Reader, made when the worker starts or joins, so the models are loaded
    once per process. One worker thread per process suffices: a process reads one image at a time."""

    def __init__(self, model_dir: Optional[PathLike], engine: str = "exact"):
        self.model_dir = model_dir
        self.engine = engine
        self.reader: Optional[Reader] = None

    def setup(self, worker) -> None:
        self.reader = Reader(self.model_dir, engine=self.engine)

    def teardown(self, worker) -> None:
        if self.reader is not None:
            self.reader.close()


def plugin_name(model_dir: Optional[PathLike], engine: str = "exact") -> str:
    """One plugin per engine and models, so that batches with different ones can run side by side."""
    return f"readout-reader:{engine}:{model_dir}"


def _read_on_worker(name: str, paths: List[str]) -> List[Reading]:
    return read_paths(get_worker().plugins[name].reader, paths)


def read_folder(
    client: Client,
    folder_or_paths: Union[PathLike, Iterable[PathLike]],
    model_dir: Optional[PathLike] = None,
    batch_size: int = BATCH_SIZE,
    engine: str = "exact",
) -> List[Reading]:
    """Reads the image files of a folder (sorted by name), or the given paths, on the workers of client, with the
    engine named ("exact", "harder" or "learned", as Reader takes it) and its models in model_dir.

    Returns one Reading per image, in that order, whose text is Reader.read's; an image that cannot be read has its
    error in the Reading and the others are still read. Models that fail to load on a worker raise here.
    """
    engine = engine_of(engine, False)
    paths = image_paths(folder_or_paths)
    name = plugin_name(model_dir, engine)
    client.register_worker_plugin(ReaderPlugin(model_dir, engine), name=name)
    batches = [paths[start : start + batch_size] for start in range(0, len(paths), batch_size)]
    futures = client.map(_read_on_worker, [name] * len(batches), batches, pure=False)
    return [reading for batch in client.gather(futures) for reading in batch]
