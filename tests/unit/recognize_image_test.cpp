/*
 * Holds sharpenWithBorder to a plain sequence of OpenCV calls, pixel for pixel, on 300 random
 * images from a fixed seed.
 */
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "api/recognize_image.h"

namespace readout::testing {
namespace {

// The first stage written plainly: blur into a new image, sharpen over it, then pad it.
cv::Mat plainSharpened(const cv::Mat& image) {
    cv::Mat sharpened;
    cv::GaussianBlur(image, sharpened, cv::Size(0, 0), 3.0, 0.0, cv::BORDER_DEFAULT);
    // The weights add up to 0.6, so a flat area of 100 comes out as 60.
    cv::addWeighted(image, 1.5, sharpened, -0.9, 0.0, sharpened, -1);
    cv::copyMakeBorder(sharpened, sharpened, 1, 1, 1, 1, cv::BORDER_REPLICATE);
    return sharpened;
}

TEST(SharpenWithBorder, EqualsBlurSharpenAndPadOnEverySize) {
    cv::RNG rng(3141);
    for (int trial = 0; trial < 300; ++trial) {
        // The first 40 trials cover each width from 1 to 8 with each height from 1 to 5, where the
        // blur reaches far past the image edges.
        const int cols = trial < 40 ? 1 + trial % 8 : rng.uniform(1, 300);
        const int rows = trial < 40 ? 1 + trial / 8 : rng.uniform(1, 200);
        cv::Mat image(rows, cols, CV_8UC1);
        rng.fill(image, cv::RNG::UNIFORM, 0, 256);
        if (trial % 3 == 0) cv::GaussianBlur(image, image, cv::Size(5, 5), 2.0);  // smooth areas as well as noise
        const cv::Mat expected = plainSharpened(image);
        const cv::Mat actual = sharpenWithBorder(image);
        ASSERT_EQ(actual.size(), expected.size()) << "trial " << trial;
        ASSERT_EQ(actual.type(), CV_8UC1);
        ASSERT_EQ(cv::countNonZero(actual != expected), 0) << "trial " << trial << ", " << cols << "x" << rows;
    }
}

}  // namespace
}  // namespace readout::testing
