#pragma once

#include <string>
#include <vector>

#include "cli/labels.h"
#include "cli/outcome.h"

namespace readout::cli {

// Whether an answer is right as its label's mode says (exact: digits and "."; digits: digits only).
bool matchesLabel(const std::string& answer, const std::string& expected, LabelMode mode);

// Whether an answer has the expected digits, whatever its points.
bool matchesDigits(const std::string& answer, const std::string& expected);

// The value below which the given fraction of the values lie, interpolated between neighbours (0.5: the median).
double percentile(std::vector<double> values, double fraction);

// The report of an evaluation: every mismatch, the accuracy as labelled and digits only for each source and
// overall, and the median, 90th percentile and slowest time per image. outcomes[i] belongs to labels[i].
std::string evaluationReport(const LabelsFile& file, const std::vector<Outcome>& outcomes);

}  // namespace readout::cli
