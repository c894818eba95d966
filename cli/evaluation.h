#pragma once

#include <string>
#include <vector>

#include "cli/outcome.h"
#include "labels/labels_file.h"

namespace readout::cli {

// The value below which the given fraction of the values lie, interpolated between neighbours (0.5: the median).
double percentile(std::vector<double> values, double fraction);

// The report of an evaluation: every mismatch, the accuracy as labelled and digits only for each source and
// overall, and the median, 90th percentile and slowest time per image. outcomes[i] belongs to labels[i].
std::string evaluationReport(const labels::LabelsFile& file, const std::vector<Outcome>& outcomes);

}  // namespace readout::cli
