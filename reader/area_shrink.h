#pragma once

#include <opencv2/core.hpp>

namespace readout::reader {

// OpenCV averages areas in its general path at a few nanoseconds a source pixel, and in a fast path only when both
// sides shrink by the same whole factor. Images this large are halved first in the fast path, which leaves the
// general path a quarter of the pixels; a larger first step would blur the edges of the output's pixels.
constexpr double fastShrinkPixels = 1e6;
constexpr int maxFirstShrink = 2;

// grey scaled down to size by averaging areas (INTER_AREA); size no larger than grey on either side.
cv::Mat areaShrunk(const cv::Mat& grey, cv::Size size);

}  // namespace readout::reader
