#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "finder_sample.h"
#include "front_display.h"
#include "random_source.h"

namespace readout::train {

// Screws in the panel's corners, buttons with words, a pump's keypad, a multimeter's dial and jacks: drawn on the
// panel (32-bit float grey, in place) clear of taken, which gains their boxes. Returns the quads of the digits
// printed on keys, which are no reading. digitPixels sets their scale.
std::vector<RowQuad> drawParts(cv::Mat& panel, std::vector<cv::Rect>& taken, DeviceKind device, double panelLevel,
                               double digitPixels, RandomSource& random);

}  // namespace readout::train
