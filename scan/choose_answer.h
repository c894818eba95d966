#pragma once

#include <vector>

#include "attempt.h"

namespace readout::scan {

// The attempt whose answer wins: every attempt that read a non-empty answer with code 0 votes for it; the
// answer with the most votes wins, and among equally voted answers the one read first. Returns the index of
// the first attempt with the winning answer, or 0 when no attempt read anything (the image as given is first).
size_t chooseAnswer(const std::vector<Attempt>& attempts);

}  // namespace readout::scan
