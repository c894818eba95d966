#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "window.h"

namespace readout::scan {

// Nearly rectangular patches that stand out from their surround, lighter or darker: a backlit window, an LCD
// set in a panel. Found in both polarities of an Otsu split of a reduced copy; rectangles in its pixels.
std::vector<Window> patchWindows(const cv::Mat& reduced);

}  // namespace readout::scan
