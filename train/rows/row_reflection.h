#pragma once

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// Light that the display's glass reflects over part of a painted row (32-bit float grey, in place): a soft bright
// band at any angle, or a gradient brightening one side. Everything under it moves part of the way toward white, so
// the digits keep their side of the ground, with less contrast. Returns whether a reflection was drawn.
bool reflectOnGlass(cv::Mat& canvas, RandomSource& random);

}  // namespace readout::train
