#pragma once

#include <array>
#include <string>

#include "host/outcome.h"

namespace readout::host {

// A measured reading's confidence and corners as every host shows them: the confidence to 4 decimals and each
// coordinate to 1, rounded from the float's exact value as printf rounds it ("0.8317", "351.2"), so that the
// command line and the service give the same digits.
struct MeasureTexts {
    std::string confidence;
    std::array<std::string, 8> corners;  // x, y of the top left, top right, bottom right, bottom left
};

MeasureTexts measureTexts(const Reading& reading);

// value written by a printf layout such as "%.3f".
std::string formatNumber(const char* layout, double value);

}  // namespace readout::host
