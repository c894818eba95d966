/*
 * Checks drawDebugView on scan outcomes built by hand, so no scan runs. twoAttempts fills an
 * outcome with a flat photo, two candidates, one measured window and two attempts; withAttempts
 * cuts or stretches that to a wanted number of attempts. The tests take the row height from the
 * difference between two views and use it to find the photo's part and the last row.
 */
#include "debug_view.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace readout::scan {
namespace {

ScanOutcome twoAttempts() {
    ScanOutcome outcome;
    outcome.gray = cv::Mat(300, 600, CV_8UC1, cv::Scalar(100));
    outcome.candidates = {{cv::RotatedRect({300, 150}, {600, 300}, 0), "image", 0.0},
                          {cv::RotatedRect({300, 150}, {200, 60}, 5), "patch", 0.5}};
    DigitWindow digits;
    digits.window = outcome.candidates[1];
    digits.cut = cv::Mat(60, 200, CV_8UC1, cv::Scalar(200));
    digits.layout.found = true;
    digits.layout.band = cv::Rect(20, 10, 160, 40);
    outcome.windows = {digits};
    outcome.attempts.resize(2);
    outcome.attempts[0].variant = {"as given", -1, 0.0, {}};
    outcome.attempts[0].answer = "1";
    outcome.attempts[1].variant = {"w1 patch tight flat", 1, 30.0, cv::Mat(56, 200, CV_8UC1, cv::Scalar(220))};
    outcome.attempts[1].answer = "4072";
    outcome.chosen = 1;
    return outcome;
}

// Cutting to 1 keeps the attempt as given; growing to 5 repeats the second one. The choice moves
// to 0 because index 1 would lie past the end when count is 1.
ScanOutcome withAttempts(size_t count) {
    ScanOutcome outcome = twoAttempts();
    outcome.attempts.resize(count, outcome.attempts.back());
    outcome.chosen = 0;
    return outcome;
}

TEST(DebugView, HasThePhotoAndOneRowPerAttempt) {
    const cv::Mat one = drawDebugView(withAttempts(1)), two = drawDebugView(withAttempts(2)),
                  five = drawDebugView(withAttempts(5));
    ASSERT_EQ(one.type(), CV_8UC3);
    const int rowHeight = two.rows - one.rows;
    EXPECT_GT(rowHeight, 20);
    EXPECT_EQ(five.rows, one.rows + 4 * rowHeight);
    EXPECT_EQ(one.cols, five.cols);
    // The photo on top is scaled to the view's width.
    EXPECT_NEAR(one.rows - rowHeight, 300.0 * one.cols / 600, 1.0);
}

TEST(DebugView, MarksTheChosenAttemptInGreen) {
    ScanOutcome outcome = twoAttempts();
    const cv::Mat chosenSecond = drawDebugView(outcome);
    outcome.chosen = 0;
    const cv::Mat chosenFirst = drawDebugView(outcome);
    const auto greenIn = [](const cv::Mat& part) {
        cv::Mat green;
        // Channels are in BGR order: strong green with little blue and red, so white or grey text
        // does not count.
        cv::inRange(part, cv::Scalar(0, 180, 0), cv::Scalar(120, 255, 120), green);
        return cv::countNonZero(green);
    };
    const int rowHeight = chosenFirst.rows - drawDebugView(withAttempts(1)).rows;
    // Rows follow the order of the attempts, so the last row belongs to attempt 1, chosen in the
    // first view and not in the second.
    const cv::Rect lastRow(0, chosenSecond.rows - rowHeight, chosenSecond.cols, rowHeight);
    EXPECT_GT(greenIn(chosenSecond(lastRow)), 100);
    EXPECT_EQ(greenIn(chosenFirst(lastRow)), 0);
}

// There is no grey image, candidate or window here, just one failed attempt, and a view must still
// come out.
TEST(DebugView, DrawsAScanThatEndedAtOnce) {
    ScanOutcome outcome;
    outcome.code = -2;
    outcome.attempts.resize(1);
    outcome.attempts[0].code = -2;
    const cv::Mat view = drawDebugView(outcome);
    EXPECT_FALSE(view.empty());
}

}  // namespace
}  // namespace readout::scan
