#include "contrast.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace readout::scan {
namespace {

// A ground that falls from 230 on the left to 70 on the right, with dark bars a third as bright as the ground
// around them.
cv::Mat shadedBars() {
    cv::Mat image(80, 400, CV_8UC1);
    for (int x = 0; x < image.cols; ++x) {
        const double ground = 230.0 - 160.0 * x / image.cols;
        const bool bar = (x / 20) % 3 == 1;
        image.col(x).setTo(bar ? ground / 3 : ground);
        if (bar) image(cv::Rect(x, 0, 1, 20)).setTo(ground);
    }
    return image;
}

TEST(DivideByBlur, LevelsAShadedGroundAndKeepsTheInkDark) {
    const cv::Mat flat = divideByBlur(shadedBars(), 40.0);
    // The ground, left and right, ends up at about the same level; a global threshold now splits ink from ground.
    const double groundLeft = flat.at<uchar>(10, 10), groundRight = flat.at<uchar>(10, 370);
    EXPECT_NEAR(groundLeft, groundRight, 25);
    EXPECT_GT(groundRight, 180);
    const double inkLeft = flat.at<uchar>(50, 30), inkRight = flat.at<uchar>(50, 390);
    EXPECT_LT(inkLeft, 100);
    EXPECT_LT(inkRight, 100);
    // Before, the right ground was darker than the left ink.
    const cv::Mat given = shadedBars();
    EXPECT_LT(given.at<uchar>(10, 370), given.at<uchar>(50, 30) + 10);
}

TEST(DivideByBlur, PutsTheGroundAt220AndTheDarkestInkAtZero) {
    cv::Mat image(60, 200, CV_8UC1, cv::Scalar(150));
    image(cv::Rect(50, 10, 10, 40)).setTo(90);
    const cv::Mat flat = divideByBlur(image, 30.0);
    double darkest = 0, brightest = 0;
    cv::minMaxLoc(flat, &darkest, &brightest);
    EXPECT_EQ(darkest, 0);
    EXPECT_NEAR(flat.at<uchar>(30, 150), 220, 3);
}

TEST(EqualizeLocally, SpreadsALowContrastImage) {
    cv::Mat image(64, 256, CV_8UC1);
    for (int x = 0; x < image.cols; ++x) image.col(x).setTo(100 + (x % 32) / 2);
    const cv::Mat equalized = equalizeLocally(image, 64);
    double low = 0, high = 0;
    cv::minMaxLoc(equalized, &low, &high);
    EXPECT_GT(high - low, 2 * 15);
    EXPECT_EQ(equalized.size(), image.size());
}

TEST(GroundLevel, IsTheMedian) {
    cv::Mat image(10, 10, CV_8UC1, cv::Scalar(200));
    image(cv::Rect(0, 0, 10, 4)).setTo(20);
    EXPECT_EQ(groundLevel(image), 200);
    image(cv::Rect(0, 0, 10, 6)).setTo(20);
    EXPECT_EQ(groundLevel(image), 20);
}

}  // namespace
}  // namespace readout::scan
