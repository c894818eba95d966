#pragma once

#include <string>

namespace readout {

// Keeps only the last "." of the text; every other character stays, in order.
void normalizeDecimalPoint(std::string& text);

}  // namespace readout
