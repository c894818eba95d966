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

// Meters: a small point close under the digit before it; faint zeros and full-size last digits in some, not all.
TEST(RandomMeterLook, DrawsSmallPointsCloseToTheDigitAndVariesZerosAndLastDigits) {
    RandomSource random(5);
    int faint = 0, fullSize = 0;
    constexpr int looks = 1000;
    for (int i = 0; i < looks; ++i) {
        const RowLook look = randomMeterLook(random, 1 + i % 2);
        EXPECT_EQ(look.smallDigits, 1 + i % 2);
        EXPECT_GE(look.pointSize, 0.07 * look.digitHeight - 1e-9);
        EXPECT_LE(look.pointSize, 0.14 * look.digitHeight + 1e-9);
        EXPECT_LE(look.pointOffset, 0.25);
        EXPECT_LE(look.decimalScale, 1.0);
        EXPECT_GE(look.decimalScale, 0.55);
        faint += look.faintZeros;
        fullSize += look.decimalScale == 1.0;
    }
    EXPECT_GT(faint, looks / 3);
    EXPECT_LT(faint, looks * 2 / 3);
    EXPECT_GT(fullSize, looks / 6);
    EXPECT_LT(fullSize, looks / 2);
}

}  // namespace
}  // namespace readout::train
