#include "rows/row_shades.h"

#include <cmath>

#include <gtest/gtest.h>

namespace readout::train {
namespace {

// Some LCDs show their digits only a few grey levels from the glass; none shows less, and lit segments always
// stand apart from the unlit ones, in faint rows too.
TEST(RandomShades, GivesFaintLcdsAndKeepsLitSegmentsApartFromUnlitOnes) {
    RandomSource random(21);
    int faintLcds = 0;
    for (int i = 0; i < 3000; ++i) {
        const RowShades s = randomShades(random, false);
        const double contrast = std::abs(s.ink - s.window);
        EXPECT_GE(contrast, minFaintContrast - 1e-9) << s.display;
        EXPECT_GE(std::abs(s.ink - s.ghost), std::min(16.0, 0.75 * contrast) - 1e-9) << s.display << " " << contrast;
        faintLcds += s.display != "led" && contrast <= maxFaintContrast;
    }
    EXPECT_GT(faintLcds, 150);
}

}  // namespace
}  // namespace readout::train
