/*
 * Renders a scene from nothing but its seed, stream and index, and spreads indexed work over
 * threads that share one atomic counter. The calling thread works too, as worker 0, and a failure
 * reaches the caller only after the other threads have been joined.
 */
#include "scene_batch.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "random_source.h"
#include "render_scene.h"

namespace readout::train {

Scene streamScene(uint64_t seed, SceneStream stream, int index) {
    return renderScene(mixSeed(seed, static_cast<uint64_t>(stream), static_cast<uint64_t>(index)), Framing::any,
                       stream == SceneStream::examples);
}

void forEachIndex(int first, int count, int threads, const std::function<void(int index, int worker)>& work) {
    std::atomic<int> next{first};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto run = [&](int worker) {
        for (int i = next++; i < first + count; i = next++) {
            try {
                work(i, worker);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                // A throwing index does not end the loop: the remaining indices still run, and
                // later exceptions are dropped.
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int w = 1; w < threads; ++w) pool.emplace_back(run, w);
    run(0);
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace readout::train
