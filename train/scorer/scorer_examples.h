#pragma once

#include <string>
#include <vector>

#include "reading_features.h"
#include "rows/real_rows.h"

namespace readout::train {

// One reading of a labelled photo, as a scorer learns from it: its features and whether the label says it is right.
struct ScorerExample {
    reader::ReadingFeatures features{};
    bool right = false;
    size_t photo = 0;  // the photo's place in the fields read
};

// Reads each field's photo with the learned reader of modelFolder (one per thread) and gives every reading it
// chooses from, with its features, right when it matches the field's label as its mode says. A photo that does not
// decode gives none.
std::vector<ScorerExample> scorerExamples(const std::vector<RealField>& fields, const std::string& modelFolder,
                                          int threads);

}  // namespace readout::train
