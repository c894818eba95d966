#include "rows/row_look.h"

#include <gtest/gtest.h>

namespace readout::train {
namespace {

// Thin gapped segments are thin, their gaps often as wide as the segments themselves.
TEST(RandomRowLook, DrawsThinSegmentsWithGapsAsWideAsThem) {
    RandomSource random(8);
    int gapped = 0, asWide = 0;
    for (int i = 0; i < 2000; ++i) {
        const RowLook look = randomRowLook(random, PointInk::sometimesFaint);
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

// Rows the recogniser learns from sometimes light their point fainter than their digits, at 0.45 of their ink at
// least and never in print; the finder's fronts always light it fully.
TEST(RandomRowLook, LightsSomePointsFaintlyOnlyWhenAsked) {
    for (const PointInk kind : {PointInk::full, PointInk::sometimesFaint}) {
        RandomSource random(3);
        int faint = 0, meterFaint = 0;
        for (int i = 0; i < 1000; ++i) {
            const RowLook look = randomRowLook(random, kind);
            const RowLook meter = randomMeterLook(random, 1, kind);
            for (const RowLook* l : {&look, &meter}) {
                EXPECT_LE(l->pointInk, 1.0);
                if (l->pointInk < 1.0) {
                    EXPECT_GE(l->pointInk, 0.45);
                }
            }
            if (look.glyphs == RowGlyphs::printedFont) {
                EXPECT_EQ(look.pointInk, 1.0);
            }
            faint += look.pointInk < 1.0;
            meterFaint += meter.pointInk < 1.0;
        }
        if (kind == PointInk::full) {
            EXPECT_EQ(faint + meterFaint, 0);
        } else {
            EXPECT_GT(faint, 100);
            EXPECT_GT(meterFaint, faint) << "meters' small points more often";
        }
    }
}

}  // namespace
}  // namespace readout::train
