#pragma once

#include <vector>

#include "reading_prominence.h"

namespace readout::reader {

// Readings of one text from different cuts of an image (the image whole and narrowed, in its usual and its edges'
// grey, a row found at several sizes) agree: the text is wrong only if all of them are. Cuts of one image are not
// independent, though (they share its blur and its glare), so each reading but the surest doubts only as much as
// the square root of its own doubt: every reading of the text becomes as sure as 1 - (1 - c1)(1 - c2)^p(1 - c3)^p...
// with c1 the surest and p agreeingDoubtPower; a text read once keeps its confidence.
constexpr double agreeingDoubtPower = 0.5;
void combineAgreeingReadings(std::vector<RowReading>& readings);

}  // namespace readout::reader
