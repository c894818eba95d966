#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/outcome.h"
#include "labels/labels_file.h"

namespace readout::cli {

// The confidence of an image's best reading; none for an image not read, with no reading, or read by an engine
// that does not measure its readings.
std::optional<float> measuredConfidence(const host::Outcome& outcome);

// The accuracy at coverage, for an engine that measures its readings: the images ordered by the confidence of their
// best reading (0 for an image with none, or not read), and for 100, 95, 90, 80 and 50 % of them answered, the
// threshold (the confidence of the least sure image answered, rounded down to four decimals) and how many of the
// images at or above it are right, as labelled and digits only. outcomes[i] belongs to labels[i].
std::string coverageReport(const labels::LabelsFile& file, const std::vector<host::Outcome>& outcomes);

}  // namespace readout::cli
