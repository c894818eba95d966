#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "host/engine.h"
#include "host/outcome.h"

namespace readout::serve {

using Clock = std::chrono::steady_clock;

// What became of a job: the engine's outcome, or the worker stopped while reading it, having died or read for
// longer than the time limit.
struct ReadResult {
    host::Outcome outcome;
    bool workerStopped = false;
    bool overTime = false;
};

// One image to read, from the request that brought it to the worker that reads it.
struct ReadJob {
    host::Engine engine = host::defaultEngine;
    std::vector<unsigned char> image;
    Clock::time_point deadline;  // the request is answered by then, read or not
    // Called by the worker's dispatching thread with the result, unless the job was dropped past its deadline.
    std::function<void(ReadResult)> done;
};

// The requests waiting for a worker. It holds at most capacity of them besides one for each worker already
// waiting to take one, so that a request is refused exactly when every worker is busy and the queue is full.
struct ReadQueue {
    explicit ReadQueue(size_t capacity) : capacity(capacity) {}

    // False when there is no room: the caller answers "busy".
    bool offer(const std::shared_ptr<ReadJob>& job);

    // The next job, waiting for one; nullptr once the queue is closed.
    std::shared_ptr<ReadJob> take();

    // Wakes every taker with nullptr; jobs still waiting are dropped.
    void close();

    size_t capacity;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::shared_ptr<ReadJob>> jobs;
    size_t idleTakers = 0;
    bool closed = false;
};

}  // namespace readout::serve
