#pragma once

#include <string>

namespace readout::cli {

// Writes text to standard output and flushes it, so that a failure shows at the answer it loses; false when the
// write or the flush failed (a full disk), with errno telling why.
bool writeOutput(const std::string& text);

}  // namespace readout::cli
