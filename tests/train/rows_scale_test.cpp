#include "rows/row_scale.h"

#include <gtest/gtest.h>

namespace readout::train {
namespace {

// Every row's digits come out 8-56 pixels high and its aspect 0.5-3; thin gapped segments come at 10-16 pixels
// and squashed 1.5-3 times far more often than other rows.
TEST(RandomRowScale, GivesThinGappedSegmentsLowResolutionAndSquashingOften) {
    for (bool thin : {false, true}) {
        RandomSource random(thin ? 3 : 4);
        int small = 0, squashed = 0;
        for (int i = 0; i < 2000; ++i) {
            const RowScale s = randomRowScale(random, thin);
            EXPECT_GE(s.digitPixels, 8.0);
            EXPECT_LE(s.digitPixels, 56.0);
            EXPECT_GE(s.aspect, 0.5);
            EXPECT_LE(s.aspect, 3.0);
            small += s.digitPixels >= 10.0 && s.digitPixels <= 16.0;
            squashed += s.aspect >= 1.5;
        }
        if (thin) {
            EXPECT_GT(small, 800);
            EXPECT_GT(squashed, 1000);
        } else {
            EXPECT_LT(small, 700);
            EXPECT_LT(squashed, 800);
        }
    }
}

}  // namespace
}  // namespace readout::train
