"""The process-wide lock: calls into the library never overlap, whatever the threads and readers."""

import threading
import time
from concurrent.futures import ThreadPoolExecutor

from readout import Reader

THREADS = 8
READS_PER_THREAD = 6


def test_reads_from_many_threads_never_overlap_in_the_library(sevens, scene, monkeypatch):
    library = sevens._library
    real_predict = library.predict
    in_flight = 0
    most_in_flight = 0
    counting = threading.Lock()

    def watched_predict(*args):
        nonlocal in_flight, most_in_flight
        with counting:
            in_flight += 1
            most_in_flight = max(most_in_flight, in_flight)
        time.sleep(0.002)  # leaves room for another thread to enter, were it not held off
        try:
            return real_predict(*args)
        finally:
            with counting:
                in_flight -= 1

    monkeypatch.setattr(library, "predict", watched_predict)
    image = scene(5)
    with ThreadPoolExecutor(THREADS) as pool:
        answers = list(pool.map(lambda _: sevens.read(image), range(THREADS * READS_PER_THREAD)))
    assert answers == ["77777"] * (THREADS * READS_PER_THREAD)
    assert most_in_flight == 1


def test_readers_with_different_networks_each_read_with_their_own_across_threads(network_dir, scene):
    readers = {digit: Reader(network_dir(digit)) for digit in (2, 5, 9)}
    jobs = [(digit, blocks) for blocks in (1, 3, 4) for digit in readers] * 4

    def read(job):
        digit, blocks = job
        return readers[digit].read(scene(blocks))

    with ThreadPoolExecutor(THREADS) as pool:
        answers = list(pool.map(read, jobs))
    assert answers == [str(digit) * blocks for digit, blocks in jobs]
