#pragma once

#include <cstdint>

namespace readout {

// What the recognition of one image may spend, so that every image within the decoder's limits is read in
// bounded time and memory. Each allowance lies far above what any real photo or rendered scene here needs
// (measure_photos --budget prints the most one image of a set needed; the README lists them). A stage that would need more than is left does
// not start, and its region or line reads as nothing; the contour tracer, which cannot know its count before,
// stops at the first contour past the allowance.
struct RecognitionBudget {
    int64_t contours = 1'000'000;            // traced: the region finder's, and both sides of every region read
    int64_t candidates = 20'000;             // digit-shaped boxes shown to the network
    int64_t lineBoxes = 20'000;              // boxes pooled for line grouping
    int64_t linePixels = 16'000'000;         // pixels of the lines binarised
    int64_t thresholdTerms = 6'000'000'000;  // squared deviations the local threshold sums in order (binarizeLocal)
    int64_t glyphReads = 4'000;              // glyph entries classified, the votes on splits included
};

// A region in which more boxes read as digits is texture, not a display: line grouping, whose work grows with
// these boxes times all others, is not started on it.
constexpr int64_t maxAcceptedInRegion = 1'000;

// Takes amount from the allowance when as much is left; otherwise leaves it and returns false.
inline bool spend(int64_t& allowance, int64_t amount) {
    if (amount > allowance) return false;
    allowance -= amount;
    return true;
}

}  // namespace readout
