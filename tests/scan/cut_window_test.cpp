#include "cut_window.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace readout::scan {
namespace {

TEST(Lying, PutsTheLongSideAcrossAndKeepsTheTiltWithinAQuarterTurn) {
    struct Case {
        cv::RotatedRect given;
        float width, height, angle;
    };
    const Case cases[] = {
        {{{50, 50}, {80, 20}, 10}, 80, 20, 10},
        {{{50, 50}, {20, 80}, 80}, 80, 20, -10},   // minAreaRect's way of saying -10 degrees
        {{{50, 50}, {20, 80}, 95}, 80, 20, 5},
        {{{50, 50}, {80, 20}, 170}, 80, 20, -10},
        {{{50, 50}, {80, 20}, -100}, 80, 20, 80},
    };
    for (const Case& c : cases) {
        const cv::RotatedRect level = lying(c.given);
        EXPECT_FLOAT_EQ(level.size.width, c.width) << c.given.angle;
        EXPECT_FLOAT_EQ(level.size.height, c.height) << c.given.angle;
        EXPECT_NEAR(level.angle, c.angle, 1e-4) << c.given.angle;
        EXPECT_EQ(level.center, c.given.center);
    }
}

// A bright bar drawn turned by angle, with a dark notch at its left end to tell left from right.
cv::Mat turnedBar(const cv::RotatedRect& bar) {
    cv::Mat image(300, 400, CV_8UC1, cv::Scalar(30));
    cv::Point2f corners[4];
    bar.points(corners);
    cv::fillConvexPoly(image, std::vector<cv::Point>(corners, corners + 4), cv::Scalar(220));
    return image;
}

TEST(CutLevelled, TurnsATiltedBarLevelAndCutsItTightly) {
    for (float angle : {-25.0f, -8.0f, 0.0f, 12.0f, 30.0f}) {
        const cv::RotatedRect bar({200, 150}, {240, 60}, angle);
        const cv::Mat cut = cutLevelled(turnedBar(bar), bar);
        EXPECT_EQ(cut.size(), cv::Size(240, 60)) << angle;
        // Inside, away from the antialiased edge, everything is the bar.
        double darkest = 0;
        cv::minMaxLoc(cut(cv::Rect(3, 3, 234, 54)), &darkest);
        EXPECT_GT(darkest, 200) << angle;
    }
}

TEST(CutLevelled, KeepsLeftOnTheLeft) {
    const cv::RotatedRect bar({200, 150}, {240, 60}, 15.0f);
    cv::Mat image = turnedBar(bar);
    // A dark mark near the bar's left end, along its axis.
    const float radians = 15.0f * static_cast<float>(CV_PI) / 180.0f;
    const cv::Point2f left = bar.center - cv::Point2f(100 * std::cos(radians), 100 * std::sin(radians));
    cv::circle(image, left, 12, cv::Scalar(0), cv::FILLED);
    const cv::Mat cut = cutLevelled(image, bar);
    EXPECT_LT(cv::mean(cut(cv::Rect(10, 20, 20, 20)))[0], 60);
    EXPECT_GT(cv::mean(cut(cv::Rect(210, 20, 20, 20)))[0], 200);
}

}  // namespace
}  // namespace readout::scan
