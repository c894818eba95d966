#pragma once

#include <string>
#include <vector>

#include "cli/outcome.h"

namespace readout::cli {

// The learned engine's drawing, for --explain: the image (scaled to a comfortable size) with every reading's four
// corners joined into a polygon and labelled with its text and confidence, the best in its own colour, under a
// banner with the answer and the title. Writes it to path as a PNG; returns why it could not, or "".
std::string drawReadings(const std::vector<unsigned char>& bytes, const std::vector<Reading>& readings,
                         const std::string& title, const std::string& path);

}  // namespace readout::cli
