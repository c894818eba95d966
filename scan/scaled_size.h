#pragma once

#include <opencv2/core.hpp>

namespace readout::scan {

// The longest side of a variant: larger ones would cost more than they could read.
constexpr double maxVariantSide = 2000.0;

// The size cv::resize gives an image of this size scaled by fx and fy: each side rounded to the nearest pixel.
cv::Size scaledSize(const cv::Size& size, double fx, double fy);

// Whether that size keeps at least one pixel on each side; a very thin image scaled down may keep none.
bool keepsBothSides(const cv::Size& size, double fx, double fy);

// Whether the scaled image keeps both sides and neither is longer than maxVariantSide.
bool fitsVariant(const cv::Size& size, double fx, double fy);

}  // namespace readout::scan
