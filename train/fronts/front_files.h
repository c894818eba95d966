#pragma once

#include <cstdint>
#include <string>

#include "render_front.h"

namespace readout::train {

// A front's reading: its main row, the one with the tallest digits (the topmost of rows about as tall), as a pump's
// sale stands above its volume and price; "" for a front without rows.
std::string mainRowText(const LabelledFront& front);

// Writes count rendered device fronts as PNG files into folder with a labels.tsv (path, expected, mode exact,
// source = the device) holding each front's main row, to measure whole-photo reading with the same tools as
// photos.
void writeRenderedFronts(const std::string& folder, int count, uint64_t seed, int threads);

}  // namespace readout::train
