#pragma once

#include <string>
#include <vector>

#include "rows/real_rows.h"

namespace readout::train {

// Fits the reading scorer for the networks of a model folder on every reading they give of the user's photos
// (each weighing userWeight times: the device the scorer must now choose well on) and of the mix's validation
// photos, calibrated out of fold as the scorer trainer calibrates, and writes it into the folder. Throws when the
// photos give no reading at all.
constexpr int scorerFolds = 5;
void fitAdaptedScorer(const std::string& folder, const std::vector<RealField>& userFields,
                      const std::vector<RealField>& validation, int userWeight, int threads);

}  // namespace readout::train
