#pragma once

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// A real row as other photos of such displays would show it: under the room's reflection, tilted, seen from the
// side, slanted, squashed or stretched (crops resized out of their shape), inverted, fainter, blurred, noisier, of
// lower resolution or JPEG-compressed, each now and then. The text is unchanged.
cv::Mat augmentRealRow(const cv::Mat& grey, RandomSource& random);

// Italic digits, or a display seen from the side: the row sheared, its top moved right by slant per pixel of
// height, and widened by as much to keep all of it.
cv::Mat slantedRow(const cv::Mat& row, double slant);

}  // namespace readout::train
