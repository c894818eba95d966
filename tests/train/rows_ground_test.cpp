#include "rows/row_ground.h"

#include <gtest/gtest.h>

namespace readout::train {
namespace {

// Across a faint row the ground changes by more than the contrast of its digits, while each digit keeps that
// contrast against the ground beside it, and the row stays within 0-255.
TEST(ShadeGroundAcross, RampsTheGroundByMoreThanTheContrastAndKeepsItLocally) {
    const struct {
        double window, ink;
    } cases[] = {{200, 192}, {120, 95}, {30, 15}, {240, 220}, {12, 2}, {20, 35}, {230, 250}};
    const cv::Rect digit(0, 40, 300, 10);  // a stroke along the row, its top edge beside the ground
    for (const auto& c : cases) {
        for (uint64_t seed = 0; seed < 40; ++seed) {
            cv::Mat canvas(100, 300, CV_32F, cv::Scalar(c.window));
            const double shown = c.window - c.ink;
            canvas(digit).setTo(c.ink);
            RandomSource random(seed);
            shadeGroundAcross(canvas, c.window, c.ink, random);
            double low = 0, high = 0;
            cv::minMaxLoc(canvas.row(0), &low, &high);
            EXPECT_GT(high - low, std::abs(shown)) << c.window << " seed " << seed;
            cv::minMaxLoc(canvas, &low, &high);
            EXPECT_GE(low, 0.0) << c.window << " seed " << seed;
            EXPECT_LE(high, 255.0) << c.window << " seed " << seed;
            for (int x = 0; x < canvas.cols; ++x) {
                const double local = canvas.at<float>(digit.y - 1, x) - canvas.at<float>(digit.y, x);
                ASSERT_NEAR(local, shown, 0.1 * std::abs(shown)) << c.window << " seed " << seed << " column " << x;
            }
        }
    }
}

}  // namespace
}  // namespace readout::train
