#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/status.h"

namespace readout::host {

// One number read in an image. The learned engine measures each reading: how sure it is and where it lies; the
// exact and harder engines give the text alone.
struct Reading {
    std::string text;
    bool measured = false;
    float confidence = 0.0f;         // 0 to 1, when measured
    std::array<float, 8> corners{};  // when measured: x, y of the top left, top right, bottom right, bottom left
};

// What reading one input gave.
struct Outcome {
    Status status = Status::read;  // read, noNumber or badInput
    std::string text;              // the number, "" when none
    double milliseconds = 0.0;     // time spent in the engine's read call; 0 when it was not called
    std::string message;           // what went wrong, for the user; "" when nothing did
    std::vector<Reading> readings = {};  // every reading, best first; the first one's text is the number
};

}  // namespace readout::host
