#include "rows/row_reflection.h"

#include <gtest/gtest.h>

namespace readout::train {
namespace {

// A reflection brightens what it falls on and keeps dark digits darker than the ground beside them, and light ones
// lighter.
TEST(ReflectOnGlass, BrightensTheRowAndKeepsTheDigitsSide) {
    const struct {
        double ground, digit;
    } cases[] = {{190, 40}, {20, 200}};
    const cv::Rect bar(0, 30, 400, 40);  // a stroke across the whole row
    for (const auto& c : cases) {
        int reflected = 0;
        for (uint64_t seed = 0; seed < 200; ++seed) {
            cv::Mat canvas(100, 400, CV_32F, cv::Scalar(c.ground));
            canvas(bar).setTo(c.digit);
            const cv::Mat before = canvas.clone();
            RandomSource random(seed);
            if (!reflectOnGlass(canvas, random)) continue;
            EXPECT_EQ(cv::countNonZero(canvas < before - 1e-3), 0) << seed;
            reflected += cv::norm(canvas - before, cv::NORM_INF) > 20;
            for (int x = 0; x < canvas.cols; ++x) {
                const float ground = canvas.at<float>(bar.y - 1, x), digit = canvas.at<float>(bar.y, x);
                EXPECT_EQ(digit < ground, c.digit < c.ground) << seed << " at column " << x;
            }
        }
        EXPECT_GT(reflected, 15) << c.ground;
    }
}

}  // namespace
}  // namespace readout::train
