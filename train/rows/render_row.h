#pragma once

#include <cstdint>

#include "row_sample.h"

namespace readout::train {

// Renders one synthetic number row as a row finder or a display window would cut it, with its text; the same seed
// always gives the same row.
RowSample renderRow(uint64_t seed);

}  // namespace readout::train
