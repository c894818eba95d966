/*
 * Assigns photos to folds by shuffling their indices and dealing them out in turn, reproducibly
 * for a given seed.
 */
#include "folds.h"

#include <numeric>

#include "random_source.h"

namespace readout::train {

namespace {

constexpr uint64_t foldStream = 95;

}  // namespace

std::vector<int> foldsOf(size_t count, int folds, uint64_t seed) {
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    RandomSource random(mixSeed(seed, foldStream, 0));
    shuffle(order, random);
    std::vector<int> fold(count);
    // Seven photos in five folds are dealt 0, 1, 2, 3, 4, 0, 1, so sizes differ by one at most;
    // folds must not be zero.
    for (size_t i = 0; i < count; ++i) fold[order[i]] = static_cast<int>(i % static_cast<size_t>(folds));
    return fold;
}

}  // namespace readout::train
