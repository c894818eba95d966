#pragma once

#include <string>
#include <vector>

#include "host/outcome.h"
#include "labels/labels_file.h"

namespace readout::cli {

// How far the confidence can be trusted, for an engine that measures its readings: for each tenth of confidence
// (0.0-0.1 to 0.9-1.0, 1 in the last) the images whose best reading's confidence lies in it, their mean confidence
// and the share of them right as labelled; then the calibration error, the mean over those images of how far the
// confidence of their tenth lies from its share right. Images not read, with no reading or with an unmeasured one
// are left out. outcomes[i] belongs to labels[i].
std::string reliabilityReport(const labels::LabelsFile& file, const std::vector<host::Outcome>& outcomes);

}  // namespace readout::cli
