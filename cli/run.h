#pragma once

#include <string>

#include "cli/options.h"
#include "cli/status.h"

namespace readout::cli {

// Does what the options ask: prints help or the version, reads the images, or evaluates a labels file.
Status runReadout(const Options& options);

// Writes text to standard output: read, or noOutput (said on standard error) when it could not be written.
Status writeText(const std::string& text);

// Writes "readout: message" to standard error.
void complain(const std::string& message);

}  // namespace readout::cli
