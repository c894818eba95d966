#pragma once

#include <opencv2/core.hpp>

namespace readout {

// A floating-point value that becomes a coordinate or a length is truncated toward zero.
inline int truncateToInt(double value) { return static_cast<int>(value); }

// Rectangle areas are 32-bit products of width and height.
inline int rectArea(const cv::Rect& rect) { return rect.width * rect.height; }

}  // namespace readout
