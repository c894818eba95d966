#pragma once

#include <opencv2/core.hpp>

namespace readout::reader {

// The recogniser sees rows rowHeight pixels high: a taller cut is made at a smaller scale, which spares warping
// and then averaging away hundreds of thousands of pixels for a close-up's row.
constexpr double maxCutHeight = 96.0;

// The rectangle cut level from the grey photo, at the photo's own scale or, for a rectangle taller than
// maxCutHeight, scaled down to that height.
cv::Mat cutRow(const cv::Mat& grey, const cv::RotatedRect& rect);

}  // namespace readout::reader
