#pragma once

#include <opencv2/core.hpp>

#include "number_ink.h"
#include "random_source.h"
#include "row_shades.h"

namespace readout::train {

// What a painted display region shows besides the number, for the row's description.
struct PaintedExtras {
    bool decimalBox = false;  // the decimals stand in a differently shaded box
    bool partlyLit = false;   // dim leading zeros fade across the digit
};

// Paints the region of the number's sheet as the display shows it (32-bit float grey): the window, a box behind
// the decimals sometimes, ghosts, dim zeros, lit segments with their glow, and the labels mask in its own shade.
cv::Mat paintDisplay(const NumberInk& ink, const cv::Mat& labels, const cv::Rect& region, const RowShades& shades,
                     double digitHeight, RandomSource& random, PaintedExtras& extras);

}  // namespace readout::train
