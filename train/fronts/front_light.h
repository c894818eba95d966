#pragma once

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// The room's light on a photo (32-bit float grey, in place): uneven brightness, a shadow's soft edge across it,
// darker corners, spots of glare, and sometimes little light at all. Returns whether the light was low.
bool lightTheRoom(cv::Mat& photo, RandomSource& random);

}  // namespace readout::train
