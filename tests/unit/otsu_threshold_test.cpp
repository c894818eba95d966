/*
 * Holds the histogram-based Otsu threshold and binarization to OpenCV's own results on 3000 random
 * images. greyLevelsOf counts the levels once, and both otsuThreshold and otsuBinarize work from
 * that count. A small fixed image then checks the counting itself.
 */
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "regions/otsu_threshold.h"

namespace readout::testing {
namespace {

// Grey levels drawn from one to four clusters of random centre and spread, sometimes a plain ramp or one level:
// the shapes of histogram that decide where Otsu's search lands.
cv::Mat randomGreyImage(cv::RNG& rng, int cols, int rows) {
    cv::Mat image(rows, cols, CV_8UC1);
    const int kind = rng.uniform(0, 6);
    if (kind == 0) {
        image.setTo(rng.uniform(0, 256));
        return image;
    }
    if (kind == 1) {
        // As 7 and 256 share no factor, 256 successive pixels hold each grey level exactly once.
        for (int i = 0; i < image.rows * image.cols; ++i) image.at<uchar>(i / cols, i % cols) = (i * 7) % 256;
        return image;
    }
    const int clusters = rng.uniform(1, 5);
    std::vector<int> centres, spreads;
    for (int c = 0; c < clusters; ++c) {
        centres.push_back(rng.uniform(0, 256));
        spreads.push_back(rng.uniform(0, 40));
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const int c = rng.uniform(0, clusters);
            // The cast rounds and clamps, so draws beyond 0 or 255 pile up at the end levels
            // instead of wrapping round.
            image.at<uchar>(y, x) = cv::saturate_cast<uchar>(centres[c] + rng.gaussian(spreads[c] + 1e-9));
        }
    }
    return image;
}

TEST(OtsuThreshold, PicksTheThresholdAndImageThatOpenCVPicks) {
    cv::RNG rng(90210);
    for (int trial = 0; trial < 3000; ++trial) {
        const int cols = rng.uniform(1, trial < 2000 ? 40 : 700);
        const int rows = rng.uniform(1, trial < 2000 ? 40 : 300);
        // The spare columns make the view narrower than its parent's rows. Code that read it as
        // one continuous block would count pixels outside the view.
        const cv::Mat scene = randomGreyImage(rng, cols + 3, rows + 2);
        const cv::Mat image = scene(cv::Rect(1, 1, cols, rows));  // a view with its own row stride

        cv::Mat expected;
        // With the Otsu flag OpenCV ignores the 0 passed in and returns the threshold it found.
        const double threshold = cv::threshold(image, expected, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
        const GreyLevels levels = greyLevelsOf(image);
        ASSERT_EQ(otsuThreshold(levels), threshold) << "trial " << trial;
        const cv::Mat actual = otsuBinarize(image, levels);
        ASSERT_EQ(cv::countNonZero(actual != expected), 0) << "trial " << trial;

        double darkest = 0.0, brightest = 0.0;
        cv::minMaxLoc(image, &darkest, &brightest);
        ASSERT_EQ(levels.darkest(), darkest) << "trial " << trial;
        ASSERT_EQ(levels.brightest(), brightest) << "trial " << trial;
        ASSERT_EQ(levels.pixels, cols * rows);
    }
}

TEST(OtsuThreshold, CountsEveryPixelOnce) {
    cv::Mat image(3, 11, CV_8UC1, cv::Scalar(9));
    image.at<uchar>(1, 10) = 200;  // past the last whole group of eight
    image.at<uchar>(2, 0) = 0;
    const GreyLevels levels = greyLevelsOf(image);
    // Three rows of 11 make 33 pixels, less the two overwritten.
    EXPECT_EQ(levels.counts[9], 31);
    EXPECT_EQ(levels.counts[200], 1);
    EXPECT_EQ(levels.counts[0], 1);
    EXPECT_EQ(levels.darkest(), 0);
    EXPECT_EQ(levels.brightest(), 200);
}

}  // namespace
}  // namespace readout::testing
