#pragma once

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// The window's ground shading unevenly across a faint row (32-bit float grey, in place): a smooth ramp along the
// row, larger from end to end than the contrast between digits (inkLevel) and window, so that only local contrast
// tells the digits. A row within 0-255 stays within it.
void shadeGroundAcross(cv::Mat& canvas, double windowLevel, double inkLevel, RandomSource& random);

}  // namespace readout::train
