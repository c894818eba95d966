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

}  // namespace readout::train
