#pragma once

#include <cstddef>
#include <string>

#include "host/outcome.h"

namespace readout::host {

// Length-prefixed frames over a stream socket between the host and one worker process. Both ends are the same
// program, so numbers travel in the machine's own byte order.
bool sendFrame(int fd, const std::string& payload);  // false when the other end is gone
bool receiveFrame(int fd, std::string& payload);     // false at the end of the stream or on an error

std::string encodeIndex(size_t index);
bool decodeIndex(const std::string& payload, size_t& index);

std::string encodeOutcome(size_t index, const Outcome& outcome);
bool decodeOutcome(const std::string& payload, size_t& index, Outcome& outcome);

}  // namespace readout::host
