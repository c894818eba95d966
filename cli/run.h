#pragma once

#include <string>

#include "cli/options.h"
#include "host/status.h"

namespace readout::cli {

// Does what the options ask: prints help or the version, reads the images, or evaluates a labels file.
host::Status runReadout(const Options& options);

// Writes text to standard output: read, or noOutput (said on standard error) when it could not be written.
host::Status writeText(const std::string& text);

}  // namespace readout::cli
