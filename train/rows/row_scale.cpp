/*
 * Draws digit height and horizontal scale independently. Thin gapped looks first get a chance at a
 * range of their own; when it misses, they face the same odds as other looks.
 */
#include "row_scale.h"

#include <cmath>

namespace readout::train {

namespace {

constexpr double lowResolutionChance = 0.25;  // digits 8-12 pixels high
constexpr double squashedChance = 0.35;       // crops whose digits come out wider than tall
constexpr double stretchedChance = 0.15;
constexpr double thinLowResolutionChance = 0.4;  // thin gapped segments 10-16 pixels high
constexpr double thinSquashedChance = 0.45;      // thin gapped segments squashed 1.5-3 times

double randomDigitPixels(RandomSource& random, bool thinGapped) {
    if (thinGapped && random.chance(thinLowResolutionChance)) return random.uniform(10.0, 16.0);
    if (random.chance(lowResolutionChance)) return random.uniform(8.0, 12.0);
    // Uniform in the logarithm, which favours small digits: half of these draws fall below about
    // 26 pixels, the geometric mean of 12 and 56.
    return std::exp(random.uniform(std::log(12.0), std::log(56.0)));
}

double randomAspect(RandomSource& random, bool thinGapped) {
    if (thinGapped && random.chance(thinSquashedChance)) return random.uniform(1.5, 3.0);
    const double pick = random.uniform(0.0, 1.0);
    if (pick < squashedChance) return random.uniform(1.4, 3.0);
    // The bounds add up on one draw: 0.35 to 0.5 is stretched, the rest stays near natural width.
    if (pick < squashedChance + stretchedChance) return random.uniform(0.5, 0.8);
    return random.uniform(0.8, 1.4);
}

}  // namespace

RowScale randomRowScale(RandomSource& random, bool thinGapped) {
    RowScale scale;
    scale.digitPixels = randomDigitPixels(random, thinGapped);
    scale.aspect = randomAspect(random, thinGapped);
    return scale;
}

}  // namespace readout::train
