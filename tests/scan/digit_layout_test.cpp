/*
 * Tests measureDigits and inkMask, the two steps that turn a grey row into a mask of ink and the
 * mask into a row of digits. Drawn rows go through divideByBlur, inkMask and measureDigits in that
 * order, and the layout is compared with the sizes the scene was drawn at. Masks made of plain
 * boxes go straight to measureDigits, to pin down what counts as a digit and as a row.
 */
#include "digit_layout.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "contrast.h"
#include "ink.h"
#include "support/meter_scenes.h"

namespace readout::scan {
namespace {

constexpr int measuredRows = 120;  // windows are measured at this height

// The layout of a drawn row, in the row's own pixels.
DigitLayout layoutOf(const testing::MeterScene& scene) {
    const cv::Mat row = testing::renderDigitRow(scene);
    const double scale = static_cast<double>(measuredRows) / row.rows;
    cv::Mat work;
    cv::resize(row, work, cv::Size(), scale, scale, cv::INTER_AREA);
    // Blur and joining size follow the height: 60 and 120 / 16 = 7 pixels.
    DigitLayout layout = measureDigits(inkMask(divideByBlur(work, work.rows / 2.0), measuredRows / 16));
    // The corners are scaled back one by one and rounded to whole pixels, so the band may be a
    // pixel off. Height, width and pitch below are lengths and shrink by the same factor; a new
    // length in the layout would need the same here.
    layout.band = cv::Rect(cv::Point(layout.band.tl()) / scale, cv::Point(layout.band.br()) / scale);
    layout.height /= scale;
    layout.width /= scale;
    layout.pitch /= scale;
    return layout;
}

TEST(MeasureDigits, FindsTheRowItsHeightAndItsPitch) {
    struct Case {
        std::string text;
        int height;
    };
    const Case cases[] = {{"4072", 40}, {"023456", 60}, {"98", 90}, {"3.2645", 50}};
    for (const Case& c : cases) {
        testing::MeterScene scene;
        scene.text = c.text;
        scene.digitHeight = c.height;
        const DigitLayout layout = layoutOf(scene);
        ASSERT_TRUE(layout.found) << c.text;
        // The decimal point is no digit: "3.2645" has six characters and five digits.
        const int digits = static_cast<int>(c.text.size()) - (c.text.find('.') != std::string::npos ? 1 : 0);
        EXPECT_EQ(layout.digits, digits) << c.text;
        EXPECT_NEAR(layout.height, c.height, 0.1 * c.height) << c.text;
        // The row is drawn with a margin of 0.35 digit heights above it: for 40 pixel digits the
        // band should start at 14, give or take 4.
        EXPECT_NEAR(layout.band.y, 0.35 * c.height, 0.1 * c.height) << c.text;
        // The pitch of "98", a row of two digits, is not checked.
        if (digits > 2) {
            EXPECT_NEAR(layout.pitch, 0.77 * c.height, 0.1 * c.height) << c.text;
        }
        EXPECT_LT(layout.width, 0.7 * c.height) << c.text;
    }
}

// Squashing leaves digits wide for their height: the usual pitch of about 0.77 heights becomes
// 0.77 * 1.8 = 1.39, well over the 1.2 asked for, and the width passes the 0.7 that bounds
// ordinary digits above.
TEST(MeasureDigits, SeesSquashedDigitsAsWide) {
    testing::MeterScene scene;
    scene.text = "5083";
    scene.digitHeight = 30;
    scene.squash = 1.8;
    const DigitLayout layout = layoutOf(scene);
    ASSERT_TRUE(layout.found);
    EXPECT_GT(layout.width, 0.9 * layout.height);
    EXPECT_GT(layout.pitch, 1.2 * layout.height);
}

// A digit as the mask shows it: strokes around an empty middle.
void drawDigit(cv::Mat& mask, const cv::Rect& box) {
    constexpr int stroke = 5;
    mask(box).setTo(255);
    mask(cv::Rect(box.x + stroke, box.y + stroke, box.width - 2 * stroke, box.height - 2 * stroke)).setTo(0);
}

// The mask gathers boxes from step to step, so each check sees the earlier ones too. The last box
// makes the row: 58 against 60 pixels tall is close enough.
TEST(MeasureDigits, NeedsTwoDigitsOfOneRow) {
    cv::Mat mask = cv::Mat::zeros(100, 300, CV_8UC1);
    EXPECT_FALSE(measureDigits(mask).found);
    drawDigit(mask, cv::Rect(20, 20, 30, 60));
    EXPECT_FALSE(measureDigits(mask).found) << "one digit is no row";
    // It stands on the same bottom line as the first, y = 80, so its height alone sets it apart.
    drawDigit(mask, cv::Rect(80, 50, 15, 30));
    EXPECT_FALSE(measureDigits(mask).found) << "half as tall is not the same row";
    drawDigit(mask, cv::Rect(120, 22, 30, 58));
    const DigitLayout layout = measureDigits(mask);
    ASSERT_TRUE(layout.found);
    EXPECT_EQ(layout.digits, 2);
    // The band spans both digits, x from 20 to 150 and y from 20 to 80. The small box lies inside
    // it and still is not counted.
    EXPECT_EQ(layout.band, cv::Rect(20, 20, 130, 60));
}

// Width decides whether a solid shape may be a digit: 40 by 60 blocks are refused, 10 by 60 bars
// are taken. The hollowed blocks keep strokes 8 pixels wide.
TEST(MeasureDigits, BlocksAreNoDigits) {
    cv::Mat mask = cv::Mat::zeros(100, 400, CV_8UC1);
    for (int i = 0; i < 3; ++i) cv::rectangle(mask, cv::Rect(20 + 60 * i, 20, 40, 60), cv::Scalar(255), cv::FILLED);
    EXPECT_FALSE(measureDigits(mask).found);
    // Hollowed out, as strokes leave them, they are.
    for (int i = 0; i < 3; ++i) cv::rectangle(mask, cv::Rect(28 + 60 * i, 28, 24, 44), cv::Scalar(0), cv::FILLED);
    EXPECT_EQ(measureDigits(mask).digits, 3);
    // Narrow ones may be solid: they are 1s.
    cv::Mat ones = cv::Mat::zeros(100, 400, CV_8UC1);
    for (int i = 0; i < 3; ++i) cv::rectangle(ones, cv::Rect(20 + 40 * i, 20, 10, 60), cv::Scalar(255), cv::FILLED);
    EXPECT_EQ(measureDigits(ones).digits, 3);
}

// The number of digits wins over their size: four of 50 pixels beat two of 70. The pitch is the
// step from one digit to the next, 40, not the gap of 15 between them.
TEST(MeasureDigits, TakesTheLongestRow) {
    cv::Mat mask = cv::Mat::zeros(200, 400, CV_8UC1);
    for (int i = 0; i < 2; ++i) drawDigit(mask, cv::Rect(20 + 50 * i, 10, 30, 70));
    for (int i = 0; i < 4; ++i) drawDigit(mask, cv::Rect(20 + 40 * i, 120, 25, 50));
    const DigitLayout layout = measureDigits(mask);
    ASSERT_TRUE(layout.found);
    EXPECT_EQ(layout.digits, 4);
    EXPECT_EQ(layout.band.y, 120);
    EXPECT_EQ(layout.pitch, 40);
}

TEST(InkMask, JoinsTheSegmentsOfADigitIntoOneComponent) {
    testing::MeterScene scene;
    scene.text = "8";
    scene.digitHeight = 80;
    // Without blur the gaps between the segments stay sharp, which the check on the raw threshold
    // relies on.
    scene.blurSigma = 0;
    const cv::Mat row = testing::renderDigitRow(scene);
    cv::Mat labels;
    cv::Mat raw;
    cv::threshold(row, raw, 120, 255, cv::THRESH_BINARY_INV);
    // connectedComponents counts the background as a label, hence the 1 taken off here and below.
    EXPECT_GT(cv::connectedComponents(raw, labels) - 1, 1) << "the drawn segments are apart";
    EXPECT_EQ(cv::connectedComponents(inkMask(row, scene.digitHeight / 10), labels) - 1, 1);
}

TEST(InkMask, DropsTheFrameThatWouldJoinTheDigits) {
    // Rules along the digits' tops and bottoms, as a bezel drawn close, and the window's sides from top to bottom.
    testing::MeterScene scene;
    scene.text = "5083";
    scene.digitHeight = 60;
    scene.blurSigma = 0;
    cv::Mat row = testing::renderDigitRow(scene);
    // With digits 60 pixels high these are rows 21 and 80, the digits' first and last, so the
    // rules touch the digits and would tie them into one component if they stayed in the mask.
    const int top = static_cast<int>(0.35 * scene.digitHeight), bottom = top + scene.digitHeight - 1;
    for (int y : {top, bottom}) cv::line(row, {0, y}, {row.cols - 1, y}, cv::Scalar(scene.ink), 2);
    for (int x : {1, row.cols - 2}) cv::line(row, {x, 0}, {x, row.rows - 1}, cv::Scalar(scene.ink), 3);
    // The row is measured at its own size here, so the height needs no scaling back.
    const DigitLayout layout = measureDigits(inkMask(divideByBlur(row, row.rows / 2.0), scene.digitHeight / 8));
    ASSERT_TRUE(layout.found);
    EXPECT_EQ(layout.digits, 4);
    EXPECT_NEAR(layout.height, 60, 6);
}

}  // namespace
}  // namespace readout::scan
