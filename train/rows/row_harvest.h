#pragma once

#include <ostream>
#include <string>

#include "real_photo_set.h"

namespace readout::train {

// Finds the rows of the photos labelled without boxes through their labels: each is read by the learned reader of
// modelFolder, and of all its readings the most confident one the label allows (labels::matchesLabel; for
// whole-litres a number with decimals whose whole part is the label or one less) gives the photo's row and full
// label. Every such photo is read anew, whatever an earlier harvest found. Writes the rows found to output (see
// harvested_rows.h) and prints, per source, how many photos were read and how many labelled. Returns that count.
int harvestRows(const RealPhotoOptions& real, const std::string& modelFolder, const std::string& output, int threads,
                std::ostream& log);

}  // namespace readout::train
