#pragma once

#include "random_source.h"

namespace readout::train {

// How large a row's digits come out for the reader, and how the crop's width is scaled on the way there.
struct RowScale {
    double digitPixels = 24.0;  // the digits' final height
    double aspect = 1.0;        // the horizontal scale: above 1 squashed (digits wider than tall), below 1 stretched
};

// Digits mostly 12-56 pixels high (a quarter of them 8-12) and aspects 0.5-3. Thin segments with wide gaps, which
// low resolution and squashing blur first, come more often at 10-16 pixels and squashed 1.5-3 times.
RowScale randomRowScale(RandomSource& random, bool thinGapped);

}  // namespace readout::train
