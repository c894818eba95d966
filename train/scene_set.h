#pragma once

#include <cstdint>
#include <string>

namespace readout::train {

// Writes count held-out scenes as PNG files into folder with a labels.tsv (path, expected, mode, source; the
// source is the scene's kind), for evaluation with the same tools as photos.
void writeSceneSet(const std::string& folder, int count, uint64_t seed, int threads);

// Writes a few example images into folder, two per look (a seven-segment display, a printed label, a dark
// display window in a cluttered scene), with expected.tsv (path, expected, mode).
void writeExamples(const std::string& folder, uint64_t seed);

}  // namespace readout::train
