#include "rows/row_paint.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "plain_row_look.h"

namespace readout::train {
namespace {

constexpr double digitHeight = 40.0;
constexpr int room = 30;

RowShades lcdShades() {
    RowShades shades;
    shades.window = 200;
    shades.ink = 40;
    shades.ghost = 170;
    shades.dim = 110;
    return shades;
}

// Blobs at most a point's size standing on the baseline among the pixels the test selects.
int pointBlobs(const cv::Mat& selected, double baseline) {
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(selected, labels, stats, centroids, 8);
    int points = 0;
    for (int i = 1; i < n; ++i) {
        const int height = stats.at<int>(i, cv::CC_STAT_HEIGHT), width = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int bottom = stats.at<int>(i, cv::CC_STAT_TOP) + height;
        points += height <= 0.3 * digitHeight && width <= 0.3 * digitHeight && std::abs(bottom - baseline) <= 3;
    }
    return points;
}

// With a point segment after every cell, the row still shows exactly one point as dark as the digits; the others
// are there, as faint as the unlit segments.
TEST(PaintDisplay, ShowsOnlyTheTextsPointAsDarkAsTheDigits) {
    RowLook look = plainRowLook(RowGlyphs::drawnSegments, "", digitHeight);
    look.spacing = 10;  // cells far enough apart that an unlit point touches no unlit segment
    look.ghosts = true;
    look.ghostPoints = true;
    const RowShades shades = lcdShades();
    for (const std::string text : {"12.5", "3.07", "45.6"}) {
        const NumberInk ink = drawNumberInk(text, look, room);
        const cv::Mat labels = cv::Mat::zeros(ink.lit.size(), CV_8U);
        for (uint64_t seed : {1u, 2u, 3u}) {
            RandomSource random(seed);
            PaintedExtras extras;
            const cv::Mat painted = paintDisplay(ink, labels, cv::Rect(0, 0, ink.lit.cols, ink.lit.rows), shades,
                                                 digitHeight, random, extras);
            const double baseline = room + digitHeight;
            EXPECT_EQ(pointBlobs(painted < shades.ink + 20, baseline), 1) << text;
            EXPECT_EQ(pointBlobs(painted < shades.ghost + 10, baseline), 3) << text;  // the lit one and two unlit
        }
    }
}

// A meter's small digits stand in a box lighter or darker than the window; a darker one (toward the ink) keeps at
// least two thirds of the digits' contrast.
TEST(PaintDisplay, BoxesSmallDigitsLighterOrDarkerThanTheWindow) {
    RowLook look = plainRowLook(RowGlyphs::drawnSegments, "", digitHeight);
    look.decimalScale = 0.6;
    look.smallDigits = 2;
    const RowShades shades = lcdShades();
    const NumberInk ink = drawNumberInk("0012345", look, room);
    const cv::Mat labels = cv::Mat::zeros(ink.lit.size(), CV_8U);
    const cv::Mat ground = (ink.lit == 0) & (ink.ghost == 0) & (ink.dim == 0);
    int lighter = 0, darker = 0;
    for (uint64_t seed = 0; seed < 60; ++seed) {
        RandomSource random(seed);
        PaintedExtras extras;
        const cv::Mat painted = paintDisplay(ink, labels, cv::Rect(0, 0, ink.lit.cols, ink.lit.rows), shades,
                                             digitHeight, random, extras);
        if (!extras.decimalBox) continue;
        double low = 0, high = 0;
        cv::minMaxLoc(painted, &low, &high, nullptr, nullptr, ground);
        const double box = low < shades.window - 0.5 ? low : high;
        EXPECT_GE(std::abs(box - shades.window), 5.0) << seed;
        EXPECT_LE(shades.window - box, (shades.window - shades.ink) / 3 + 0.5) << seed;
        lighter += box > shades.window;
        darker += box < shades.window;
    }
    EXPECT_GT(lighter, 5);
    EXPECT_GT(darker, 5);
}

}  // namespace
}  // namespace readout::train
