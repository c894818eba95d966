#pragma once

#include <cstdint>
#include <vector>

#include "labelled_row.h"
#include "rows/real_photo_set.h"
#include "rows/row_sample.h"

namespace readout::train {

// A row sample as the recogniser trains on it: its input and text.
LabelledRow labelled(const RowSample& sample);

// count rendered rows, the i-th from (seed, stream, first + i): the same whatever the threads.
std::vector<LabelledRow> renderedRows(int count, uint64_t seed, uint64_t stream, uint64_t first, int threads);

// count rows cut from the photos of the fields (of photos' images), changed as other photos would show them,
// now and then a part of the photo with no digits (photos' digitBoxes keep it off the rows): each source drawn as
// often as the square root of its fields, so that a photo of five fields does not drown the others; the i-th from
// (seed, stream, first + i). None when there are no fields.
std::vector<LabelledRow> realRows(const RealPhotoSet& photos, const std::vector<RealField>& fields, int count,
                                  uint64_t seed, uint64_t stream, uint64_t first, int threads);

}  // namespace readout::train
