#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "host/outcome.h"

namespace readout::host {

// Runs in a worker, once, before it reads anything: returns why it cannot read (for example the network did not
// load), or "".
using StartWorker = std::function<std::string()>;
// Runs in a worker: reads input number index.
using ReadInput = std::function<Outcome(size_t index)>;
// Runs in the host, for every input in input order.
using Deliver = std::function<void(size_t index, const Outcome& outcome)>;

// Reads the inputs 0 to count - 1 in up to jobs worker processes (each started once, each taking the next
// input as soon as it is free) and delivers every outcome in input order, as soon as all before it are there.
// Returns "" or, when a worker could not start, its reason; nothing is delivered then.
std::string readInWorkers(size_t count, int jobs, const StartWorker& start, const ReadInput& read,
                          const Deliver& deliver);

}  // namespace readout::host
