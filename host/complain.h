#pragma once

#include <string>

namespace readout::host {

// Writes "readout: message" to standard error.
void complain(const std::string& message);

}  // namespace readout::host
