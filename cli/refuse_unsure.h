#pragma once

#include "cli/outcome.h"

namespace readout::cli {

// The outcome without the measured readings less sure than minimum: its number is then the best reading left, and
// an image read whose every reading is refused holds no number. Readings the engine did not measure stay.
Outcome refuseUnsure(const Outcome& outcome, float minimum);

}  // namespace readout::cli
