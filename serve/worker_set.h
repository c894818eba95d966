#pragma once

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cli/engine.h"
#include "cli/worker_process.h"
#include "serve/metrics.h"
#include "serve/read_queue.h"

namespace readout::serve {

// The worker processes that read, each with a reader of its own for every engine served (the exact engine's
// network is one per process), and the threads that hand them the queue's jobs.
struct WorkerSet {
    std::vector<cli::WorkerProcess> processes;
    std::vector<std::thread> dispatchers;
    std::array<bool, 3> served{};  // indexed by cli::Engine
    std::atomic<int> alive{0};
};

// Forks count workers, each opening readers from modelFolder (or the default models). The required engine must
// start; another engine that cannot is left out, with a note saying why. Call before any other thread starts:
// the workers are forked from this process. Returns "" or why the workers could not start.
std::string startWorkers(int count, const std::string& modelFolder, cli::Engine required, WorkerSet& workers,
                         std::vector<std::string>& notes);

// Starts a thread per worker that takes jobs from the queue and has its worker read them.
void startDispatching(WorkerSet& workers, ReadQueue& queue, Metrics& metrics);

// Closes the queue, lets each worker finish what it reads and stops it.
void stopWorkers(WorkerSet& workers, ReadQueue& queue);

}  // namespace readout::serve
