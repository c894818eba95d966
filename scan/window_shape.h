#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "window.h"

namespace readout::scan {

// The window a contour outlines, when its shape can be a display's: wide rather than tall, level within a
// tolerance, large enough, and filling most of its rotated rectangle. Its score is that fill times the
// contrast of the reduced copy inside it.
bool windowOfContour(const std::vector<cv::Point>& contour, const cv::Mat& reduced, const char* kind,
                     Window& window);

}  // namespace readout::scan
