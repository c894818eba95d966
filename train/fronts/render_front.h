#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "finder_sample.h"

namespace readout::train {

// Renders one photographed device front; the same seed always gives the same sample. 8-bit grey, longer side
// 480-1280 px.
FinderSample renderFront(uint64_t seed);

// The same sample with what each row shows, and the quads of the numbers printed on the device (serials, dates,
// prices, barcodes' digits, keys), which are not to be found.
struct LabelledFront {
    FinderSample sample;
    std::vector<std::string> rowTexts;
    std::vector<RowQuad> printedNumbers;
};
LabelledFront renderLabelledFront(uint64_t seed);

}  // namespace readout::train
