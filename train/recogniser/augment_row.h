#pragma once

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// A real row as other photos of such displays would show it: squashed or stretched (crops resized out of their
// shape), inverted, fainter, blurred, noisier or of lower resolution, each now and then. The text is unchanged.
cv::Mat augmentRealRow(const cv::Mat& grey, RandomSource& random);

}  // namespace readout::train
