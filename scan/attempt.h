#pragma once

#include <string>

#include "variant.h"

namespace readout::scan {

// A variant and what ocrPredict answered for it.
struct Attempt {
    Variant variant;
    int code = 0;
    std::string answer;
};

}  // namespace readout::scan
