#pragma once

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/engine.h"
#include "host/worker_process.h"
#include "serve/metrics.h"
#include "serve/read_queue.h"

namespace readout::serve {

// How the workers are started and how long one may read.
struct WorkerSettings {
    std::string modelFolder;         // "" for the default models
    host::Engine required = host::defaultEngine;  // the engine a worker must start
    double readSeconds = 10.0;       // a read that takes longer stops its worker, which is replaced
};

// The worker processes that read, each with a reader of its own for every engine served (the exact engine's
// network is one per process), and the threads that hand them the queue's jobs.
struct WorkerSet {
    WorkerSettings settings;
    std::vector<host::WorkerProcess> processes;
    std::vector<std::thread> dispatchers;
    std::array<bool, 3> served{};  // indexed by cli::Engine
    std::atomic<int> alive{0};
    std::atomic<unsigned long long> replaced{0};
};

// Starts count workers, each this program run again as `serve --worker-socket`, opening readers from the
// settings' model folder. The required engine must start; another engine that cannot is left out, with a note
// saying why. Returns "" or why the workers could not start.
std::string startWorkers(int count, WorkerSet& workers, std::vector<std::string>& notes);

// Starts a thread per worker that takes jobs from the queue and has its worker read them; a worker that dies or
// reads for longer than allowed is stopped and replaced.
void startDispatching(WorkerSet& workers, ReadQueue& queue, Metrics& metrics);

// Closes the queue, lets each worker finish what it reads and stops it.
void stopWorkers(WorkerSet& workers, ReadQueue& queue);

// What a worker process does: opens its readers, says which started, and reads what comes on the socket until it
// closes.
void readRequests(int socket, const std::string& modelFolder);

}  // namespace readout::serve
