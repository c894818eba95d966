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

// The mirrored room only brightens, falls alike on every canvas for a seed (so dark digits stay darker than their
// ground under it, pixel by pixel), sometimes all but whitens a dark row and sometimes leaves part of it untouched.
TEST(ReflectTheRoom, BrightensAlikeWhateverTheCanvasHoldsAndSometimesOnlyAPane) {
    int nearlyWhite = 0, partial = 0, mirrored = 0;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        cv::Mat ground(40, 200, CV_32F, cv::Scalar(150)), digit(40, 200, CV_32F, cv::Scalar(30));
        RandomSource a(seed), b(seed);
        const bool once = reflectTheRoom(ground, a, 0.5), again = reflectTheRoom(digit, b, 0.5);
        ASSERT_EQ(once, again) << seed;
        if (!once) {
            EXPECT_EQ(cv::countNonZero(ground != 150), 0) << seed;
            continue;
        }
        ++mirrored;
        EXPECT_EQ(cv::countNonZero(ground < 150), 0) << seed;
        EXPECT_EQ(cv::countNonZero(digit < 30), 0) << seed;
        EXPECT_EQ(cv::countNonZero(digit >= ground), 0) << seed;
        double brightest = 0;
        cv::minMaxLoc(digit, nullptr, &brightest);
        nearlyWhite += brightest > 140;
        partial += cv::countNonZero(digit < 30.5) > 0;
    }
    EXPECT_GT(mirrored, 60);
    EXPECT_LT(mirrored, 140);
    EXPECT_GT(nearlyWhite, 10);
    EXPECT_GT(partial, 10);
}

}  // namespace
}  // namespace readout::train
