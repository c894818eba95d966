#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "window.h"

namespace readout::scan {

// Candidate windows of a photo, at most maxWindows: the whole image first, then the patches and bands
// of a reduced copy by falling score, each overlapping none kept before it by much. Rectangles in the photo's
// pixels.
std::vector<Window> findWindows(const cv::Mat& gray, int maxWindows);

}  // namespace readout::scan
