#pragma once

#include <map>
#include <string>
#include <vector>

#include "fronts/finder_sample.h"
#include "rows/real_rows.h"

namespace readout::train {

// The real photos of some fields (grey, from images), each field one row: its digits' boxes joined, levelled
// along the line through them, or its corners. A row placed without boxes leaves the band of the display about
// it unsure (see unsureAround). Row-shaped images (crops, which a finder never looks at) are left out. Photos in
// the order of their first field.
std::vector<FinderSample> realFinderSamples(const std::vector<RealField>& fields,
                                            const std::map<std::string, cv::Mat>& images);

// The quad around a field's digit boxes, along its angle; a field placed by its corners is their quad.
RowQuad quadOfField(const RealField& field);

// Where a display may show rows about one its label names: from unsureRowsAcross of its heights above it to as far
// below, and a height beyond either end.
constexpr double unsureRowsAcross = 3.5;
RowQuad unsureAround(const RowQuad& row);

}  // namespace readout::train
