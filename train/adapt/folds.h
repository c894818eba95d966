#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace readout::train {

// Each of count photos' fold, 0 to folds - 1: as even as can be, the photos in an order drawn from the seed.
std::vector<int> foldsOf(size_t count, int folds, uint64_t seed);

}  // namespace readout::train
