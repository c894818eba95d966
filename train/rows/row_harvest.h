#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "harvested_rows.h"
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

// Of a photo's readings, where none is allowed, the one nearest a label that gives the row's text (exact or
// digits): the fewest digits changed, added or dropped (points left out), at most a third of the label's digits
// and nearLabelEdits, the first among equals; nullptr otherwise. A misread row is the one a device's photos must
// teach.
constexpr size_t nearLabelEdits = 2;
const reader::Reading* nearestReading(const std::vector<reader::Reading>& readings, const RealField& field);

// The row of each field's photo through its label (allowedReading of the readings of the learned reader of
// modelFolder; with nearLabels, failing that, nearestReading of every reading it chose from, the row's text then
// the label), its path the field's; an empty text where no reading is taken or the photo does not decode.
std::vector<HarvestedRow> harvestedRowsOf(const std::vector<RealField>& fields, const std::string& modelFolder,
                                          int threads, bool nearLabels = false);

int harvestRows(const RealPhotoOptions& real, const std::string& modelFolder, const std::string& output, int threads,
                std::ostream& log);

}  // namespace readout::train
