#pragma once

#include <string>
#include <vector>

#include "rows/real_rows.h"

namespace readout::train {

// What the learned reader of a model folder makes of a labelled photo: whether the reading it returns first
// matches the label (as the label's mode says), whether any of its readings does, and the first reading.
struct PhotoVerdict {
    bool right = false;
    bool anyRight = false;
    std::string read;  // "" when it read nothing (or the photo does not decode)
};

// Each field's photo read from its file as a caller's bytes are (one reader per thread).
std::vector<PhotoVerdict> readPhotos(const std::vector<RealField>& fields, const std::string& modelFolder, int threads);

// How many verdicts are right.
int rightCount(const std::vector<PhotoVerdict>& verdicts);

}  // namespace readout::train
