#pragma once

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// What lies around a device (32-bit float grey canvas, filled in place): a wall, a tabletop or a housing as a
// gradient or a coarse texture, and sometimes parts of other devices and panels with words (never numbers) on them.
// digitPixels sets the scale of the words.
void paintGround(cv::Mat& canvas, double digitPixels, RandomSource& random);

}  // namespace readout::train
