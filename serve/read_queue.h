#pragma once

#include <chrono>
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

// What a dispatcher's wait ended with: the next job, or the socket it watched hanging up; neither once the queue
// is closed.
struct Taken {
    std::shared_ptr<ReadJob> job;
    bool hungUp = false;
};

// The requests waiting for a worker. It holds at most capacity of them besides one for each worker already
// waiting to take one, so that a request is refused exactly when every worker is busy and the queue is full.
struct ReadQueue {
    explicit ReadQueue(size_t capacity);
    ~ReadQueue();
    ReadQueue(const ReadQueue&) = delete;
    ReadQueue& operator=(const ReadQueue&) = delete;

    // False when there is no room: the caller answers "busy".
    bool offer(const std::shared_ptr<ReadJob>& job);

    // Waits for the next job and, while waiting, watches a socket (-1: none) for its other end hanging up: a
    // worker that dies while idle is so noticed before a job is given to it.
    Taken take(int watchedSocket = -1);

    // Wakes every taker with nothing; jobs still waiting are dropped.
    void close();

    size_t capacity;
    std::mutex mutex;
    std::deque<std::shared_ptr<ReadJob>> jobs;
    size_t idleTakers = 0;
    bool closed = false;
    int arrivals = -1;  // an eventfd counting jobs offered, so that a taker can wait on it beside a socket
};

}  // namespace readout::serve
