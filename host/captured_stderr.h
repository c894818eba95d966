#pragma once

#include <string>

namespace readout::host {

// While it lives, whatever this process writes to standard error goes to a private file instead. The image and
// network libraries print their own diagnostics ("libpng error: ...", protobuf's parse errors), which name no
// input and would come out of order with the host's messages; the host shows them in its own words, or not.
struct CapturedStandardError {
    CapturedStandardError();
    ~CapturedStandardError();
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // Gives standard error back and returns what was written meanwhile, without its trailing line end.
    std::string release();

    int saved = -1;
    int capture = -1;
};

}  // namespace readout::host
