#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "real_photo_set.h"

namespace readout::train {

// Writes count rendered rows as PNG files into folder with a labels.tsv (path, expected, mode exact, source = the
// row's kind), for a person to look at and for evaluation with the same tools as photos.
void writeRenderedRows(const std::string& folder, int count, uint64_t seed, int threads);

// Cuts every placed field of a folder of labelled photos once (seeded margins) and writes the rows into folder with
// a labels.tsv (mode exact where the row's points are labelled, else digits; source the row's kind, after
// "validation-" for the validation part's and a held-out source's); reports on out how many were cut and skipped,
// and why.
void writeRealRows(const RealPhotoOptions& real, const std::string& folder, uint64_t seed, int threads,
                   std::ostream& out);

}  // namespace readout::train
