#pragma once

#include <string>

#include "labels/labels_file.h"

namespace readout::labels {

// Whether an answer is right as its label's mode says (exact: digits and "."; digits: digits only; whole-litres: a
// point with decimals after a whole part of expected or one less, compared as numbers). Anything else in either
// text, a space or a sign, is not compared.
bool matchesLabel(const std::string& answer, const std::string& expected, LabelMode mode);

// Whether an answer is right with its point compared (its digits and point equal the label's) or with points
// dropped from both sides (its digits do), for a label of the mode: a whole-litres label holds neither the
// decimals nor the point, so either is its match.
bool matchesWithPoint(const std::string& answer, const std::string& expected, LabelMode mode);
bool matchesWithoutPoint(const std::string& answer, const std::string& expected, LabelMode mode);

// Whether text is a whole number as a whole-litres label expects it: one or more digits and nothing else.
bool isWholeNumber(const std::string& text);

}  // namespace readout::labels
