#pragma once

#include <string>
#include <vector>

#include "host/outcome.h"
#include "learned_models.h"

namespace readout::host {

// The learned engine's drawing, for --explain: the image (scaled to a comfortable size) with every reading's four
// corners joined into a polygon and labelled with its text and confidence, the best in its own colour, over every
// row the reader tried, each labelled with its source, its score and what it read (the finder's rows in a colour
// of their own); the rows are found again with the models, in this process. Under a banner with the answer and
// the title; written to path as a PNG. Returns why it could not, or "".
std::string drawRowsAndReadings(const std::vector<unsigned char>& bytes, reader::LearnedModels& models,
                                const std::vector<Reading>& readings, const std::string& title, const std::string& path);

}  // namespace readout::host
