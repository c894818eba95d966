#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "window.h"

namespace readout::scan {

// Rows of dense strokes: the strong edges of a reduced copy smeared sideways, so that the digits of one row
// merge into one blob. Rectangles in the reduced copy's pixels.
std::vector<Window> bandWindows(const cv::Mat& reduced);

}  // namespace readout::scan
