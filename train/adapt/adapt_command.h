#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "fine_tune.h"
#include "rows/real_photo_set.h"

namespace readout::train {

struct AdaptOptions {
    std::string labels;            // the user's labels file: path, expected, optionally mode (exact) and source
    std::string output;            // the model folder to write
    std::string start = "models";  // the models adapted from
    RealPhotoOptions real;         // real-train (its folder, a source held out), "" for none
    uint64_t seed = 1;
    int threads = 4;
    bool force = false;  // replace an existing output; write even when the folds read no better
    AdaptRecipe recipe;
};

// Adapts the learned reader of options.start to the user's photos: their rows found through their labels, the
// recogniser trained on from the starting one on them mixed with real-train's and rendered rows, the scorer
// refitted (fineTune); measured by folds of the user's photos against the starting models and on real-train's
// validation part before and after. Writes a complete model folder (the networks not retrained copied from the
// start) with its card, README.md, into a hidden folder beside the output, renamed to it only when complete.
// Refuses (throws) an existing output without force, a malformed labels file (its line named) and fewer than
// minUsablePhotos usable photos; lists the photos that do not decode and the labels no reading matches after
// adapting. Returns false, writing nothing, when the folds read no better than the starting models (unless
// force).
constexpr int minUsablePhotos = 5;
constexpr int adaptFolds = 5;
bool runAdapt(const AdaptOptions& options, std::ostream& log);

}  // namespace readout::train
