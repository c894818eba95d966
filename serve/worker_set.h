#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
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
    std::atomic<int> alive{0};  // ready to read: started, and not found dead
    std::atomic<unsigned long long> replaced{0};
    // Set when the server stops, so that a dispatcher waiting to try a worker's start again gives up at once.
    std::mutex stopMutex;
    std::condition_variable stopChanged;
    bool stopping = false;
};

// Starts count workers, each this program run again as `serve --worker-socket`, opening readers from the
// settings' model folder. The required engine must start; another engine that cannot is left out, with a note
// saying why. Returns "" or why the workers could not start.
std::string startWorkers(int count, WorkerSet& workers, std::vector<std::string>& notes);

// Starts a thread per worker that takes jobs from the queue and has its worker read them. A worker that dies,
// while reading or while idle, or reads for longer than allowed is stopped and replaced; a replacement that does
// not start is logged and tried again, at growing intervals.
void startDispatching(WorkerSet& workers, ReadQueue& queue, Metrics& metrics);

// Closes the queue, lets each worker finish what it reads and stops it.
void stopWorkers(WorkerSet& workers, ReadQueue& queue);

// What a worker process does: opens its readers, says which started, and reads what comes on the socket until it
// closes.
void readRequests(int socket, const std::string& modelFolder);

}  // namespace readout::serve
