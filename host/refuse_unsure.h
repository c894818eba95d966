#pragma once

#include <string>

#include "host/outcome.h"

namespace readout::host {

// The outcome without the measured readings less sure than minimum: its number is then the best reading left, and
// an image read whose every reading is refused holds no number. Readings the engine did not measure stay.
Outcome refuseUnsure(const Outcome& outcome, float minimum);

// A confidence from 0 to 1, written as a number and nothing else; false for anything else.
bool parseConfidence(const std::string& value, float& confidence);

}  // namespace readout::host
