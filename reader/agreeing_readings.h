#pragma once

#include <vector>

#include "reading_prominence.h"

namespace readout::reader {

// Readings of one text from different cuts of an image (the image whole and narrowed, in its usual and its edges'
// grey, a row found at two sizes) agree: each is wrong only if all of them are, so each becomes as sure as the
// chance that not all are wrong, 1 - (1 - c1)(1 - c2)...; a text read once keeps its confidence.
void combineAgreeingReadings(std::vector<RowReading>& readings);

}  // namespace readout::reader
