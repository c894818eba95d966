#pragma once

#include <vector>

#include "fronts/finder_sample.h"
#include "rows/real_rows.h"

namespace readout::train {

// The real photos of some fields, grey, each field one row: its digits' boxes joined, levelled along the line
// through them. Photos in the order of their first field. Throws when a photo cannot be read.
std::vector<FinderSample> realFinderSamples(const std::vector<RealField>& fields);

// The quad around a field's digit boxes, along its angle.
RowQuad quadOfField(const RealField& field);

}  // namespace readout::train
