/*
 * Tests estimateSlant, which measures how far digits lean from a mask of their ink, and
 * shearUpright, which takes that angle out of the grey row. Rows are drawn at known slants; the
 * estimate must match them, and after shearing it must come back near zero. Positive angles mean
 * that the tops lean right.
 */
#include "slant.h"

#include <cmath>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "ink.h"
#include "support/meter_scenes.h"

namespace readout::scan {
namespace {

cv::Mat inkOf(const cv::Mat& row) {
    cv::Mat dark;
    cv::threshold(row, dark, 120, 255, cv::THRESH_BINARY_INV);
    return dark;
}

cv::Mat slantedRow(double slant) {
    testing::MeterScene scene;
    scene.text = "1047";
    scene.digitHeight = 60;
    scene.slantDegrees = slant;
    return testing::renderDigitRow(scene);
}

TEST(EstimateSlant, FindsTheLeanOfDrawnDigits) {
    for (double slant : {-12.0, -5.0, 0.0, 6.0, 10.0, 15.0}) {
        EXPECT_NEAR(estimateSlant(inkOf(slantedRow(slant))), slant, 2.0) << slant;
    }
}

TEST(EstimateSlant, AnEmptyMaskIsUpright) {
    EXPECT_EQ(estimateSlant(cv::Mat::zeros(40, 100, CV_8UC1)), 0.0);
}

TEST(ShearUpright, StandsSlantedDigitsUpright) {
    for (double slant : {-10.0, 8.0, 14.0}) {
        const cv::Mat row = slantedRow(slant);
        // The fill of 200 is above inkOf's threshold of 120, so the new corners do not count as
        // ink.
        const cv::Mat upright = shearUpright(row, slant, 200);
        EXPECT_EQ(upright.rows, row.rows);
        // The image widens by the shift between top and bottom: at 14 degrees a row 100 pixels
        // high gains about 24.
        EXPECT_GE(upright.cols, row.cols + static_cast<int>(std::abs(std::tan(slant * CV_PI / 180)) * row.rows) - 1);
        EXPECT_NEAR(estimateSlant(inkOf(upright)), 0.0, 2.0) << slant;
        // Nothing of the ink is lost off the sides.
        EXPECT_NEAR(cv::countNonZero(inkOf(upright)), cv::countNonZero(inkOf(row)), 0.03 * cv::countNonZero(inkOf(row)));
    }
}

TEST(ShearUpright, FillsTheNewCornersWithTheGivenValue) {
    const cv::Mat upright = shearUpright(cv::Mat(40, 60, CV_8UC1, cv::Scalar(90)), 20.0, 250);
    // Tops lean right, so the upright image's top right and bottom left corners are new.
    EXPECT_EQ(upright.at<uchar>(0, upright.cols - 1), 250);
    EXPECT_EQ(upright.at<uchar>(39, 0), 250);
    EXPECT_EQ(upright.at<uchar>(20, upright.cols / 2), 90);
}

}  // namespace
}  // namespace readout::scan
