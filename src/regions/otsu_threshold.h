#pragma once

#include <array>

#include <opencv2/core.hpp>

namespace readout {

// How many pixels of an 8-bit image hold each grey level.
struct GreyLevels {
    std::array<int, 256> counts{};
    int pixels = 0;

    int darkest() const;   // 0 for an image without pixels
    int brightest() const;
};

GreyLevels greyLevelsOf(const cv::Mat& image);

// The threshold Otsu's method picks from the histogram, exactly as cv::threshold with THRESH_OTSU picks it.
int otsuThreshold(const GreyLevels& levels);

// cv::threshold of the image with THRESH_BINARY | THRESH_OTSU and maximum 255, from its histogram: pixels above
// the threshold become 255, the others 0.
cv::Mat otsuBinarize(const cv::Mat& image, const GreyLevels& levels);

}  // namespace readout
