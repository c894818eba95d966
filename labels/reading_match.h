#pragma once

#include <string>

#include "labels/labels_file.h"

namespace readout::labels {

// Whether an answer is right as its label's mode says (exact: digits and "."; digits: digits only). Anything
// else in either text, a space or a sign, is not compared.
bool matchesLabel(const std::string& answer, const std::string& expected, LabelMode mode);

// Whether an answer has the expected digits, whatever its points.
bool matchesDigits(const std::string& answer, const std::string& expected);

}  // namespace readout::labels
