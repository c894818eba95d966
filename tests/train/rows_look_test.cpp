#include "rows/row_look.h"

#include <gtest/gtest.h>

namespace readout::train {
namespace {

// Thin gapped segments are thin, their gaps often as wide as the segments themselves.
TEST(RandomRowLook, DrawsThinSegmentsWithGapsAsWideAsThem) {
    RandomSource random(8);
    int gapped = 0, asWide = 0;
    for (int i = 0; i < 2000; ++i) {
        const RowLook look = randomRowLook(random);
        if (!gappedSegments(look)) continue;
        ++gapped;
        const SegmentStyle& s = look.segments;
        EXPECT_LE(s.thickness, 0.1 * look.digitHeight + 1e-9);
        EXPECT_LE(s.gap, 0.13 * look.digitHeight + 1e-9);
        asWide += s.gap >= 0.85 * s.thickness && s.gap <= 1.3 * s.thickness;
    }
    EXPECT_GT(gapped, 200);
    EXPECT_GT(asWide, gapped / 3);
}

}  // namespace
}  // namespace readout::train
