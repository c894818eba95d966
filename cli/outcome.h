#pragma once

#include <string>

#include "cli/status.h"

namespace readout::cli {

// What reading one input gave.
struct Outcome {
    Status status = Status::read;  // read, noNumber or badInput
    std::string text;              // the number, "" when none
    double milliseconds = 0.0;     // time spent in ocrPredict; 0 when it was not called
    std::string message;           // what went wrong, for the user; "" when nothing did
};

}  // namespace readout::cli
