#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "number_ink.h"
#include "random_source.h"

namespace readout::train {

// Units after the number (kWh, L, V, ...), a sign or word before it, and small legends above or below, as
// displays print them beside their digits: drawn into mask (8-bit, the number's sheet), never part of the text.
// Returns a short name of what was drawn ("unit", "prefix", "legend" joined by '-'), "" for nothing.
std::string drawRowLabels(cv::Mat& mask, const NumberInk& ink, const RowLook& look, RandomSource& random);

// Words alone where the number would stand (a legend such as LITRES, a unit, a word of a label), as tall as the
// digits or a little less: a finder's row that holds no number. Drawn into mask from the left of the number's box,
// on its baseline; returns the words' ink box (empty when nothing was drawn).
cv::Rect drawWordsInstead(cv::Mat& mask, const NumberInk& ink, const RowLook& look, RandomSource& random);

}  // namespace readout::train
