#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "real_photo_set.h"
#include "reading.h"

namespace readout::train {

// Finds the rows of the photos labelled without boxes through their labels: each is read by the learned reader of
// modelFolder, and of all its readings the most confident one the label allows (labels::matchesLabel; for
// whole-litres a number with decimals whose whole part is the label or one less) gives the photo's row and full
// label. Every such photo is read anew, whatever an earlier harvest found. Writes the rows found to output (see
// harvested_rows.h) and prints, per source, how many photos were read and how many labelled. Returns that count.
// Of a photo's readings (most confident first), the first its field's label allows, or nullptr. A pump shows its
// volume with two decimals (a few with one): a reading with one is more often the volume with its last digit lost,
// so for a whole-litres label it is taken only where no reading the label allows has two.
constexpr size_t volumeDecimals = 2;
const reader::Reading* allowedReading(const std::vector<reader::Reading>& readings, const RealField& field);

int harvestRows(const RealPhotoOptions& real, const std::string& modelFolder, const std::string& output, int threads,
                std::ostream& log);

}  // namespace readout::train
