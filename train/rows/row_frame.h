#pragma once

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// Bezel and frame edges right at a row crop's sides (32-bit float grey crop, in place): on some sides the display
// window ends inside the margin, and the case, or a frame bar and then the case, fills the rest. The number's box
// (in crop pixels) is never covered. Returns whether any edge was drawn.
bool drawFrameEdges(cv::Mat& crop, const cv::Rect& number, double windowLevel, double digitHeight,
                    RandomSource& random);

}  // namespace readout::train
