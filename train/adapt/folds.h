#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace readout::train {

// The fold of each of count photos, 0 to folds - 1: folds as even in size as can be, the photos shuffled by the
// seed first.
std::vector<int> foldsOf(size_t count, int folds, uint64_t seed);

}  // namespace readout::train
