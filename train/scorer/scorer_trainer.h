#pragma once

#include <ostream>
#include <string>

#include "rows/real_photo_set.h"

namespace readout::train {

struct ScorerTrainerOptions {
    RealPhotoOptions real;          // the labelled photos; the scorer learns from their validation part
    std::string models = "models";  // the reader whose readings are scored
    std::string output = "models";  // the model folder the scorer's file is written to
    int folds = 5;
    int threads = 2;
};

// Trains the reading scorer on the readings of real-train's validation part (the photos the reader's networks
// never learned from, those the harvest could not label among them): a logistic model of whether a reading is
// right, fitted on all of them and calibrated on the best reading of each photo as the folds' models score it
// out of fold. Reports the best readings right by the hand-set rules and by the scorer, per source, and the
// reliability of the scorer's confidence out of fold (and on the held-out source, when there is one), then writes
// the scorer's file into the output folder.
bool runScorerTrainer(const ScorerTrainerOptions& options, std::ostream& log);

}  // namespace readout::train
