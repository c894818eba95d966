#pragma once

#include <ostream>
#include <string>

#include "train_network.h"

namespace readout::train {

struct TrainerOptions {
    int scenes = 4000;  // rendered per round
    int rounds = 3;     // harvests; the first accepts candidates by their labels
    int harvestThreads = 2;
    int earlyEpochs = 3;  // for the networks that only serve the next harvest
    TrainingOptions training;
    std::string output = "models/readout";  // PREFIX.prototxt and PREFIX.caffemodel
};

// Renders, harvests and trains round after round, each round harvesting with the network of the round before,
// reports what it did to log, checks the export against libtorch and writes the network. Returns false when
// the export check fails (nothing is written then).
bool runTrainer(const TrainerOptions& options, std::ostream& log);

}  // namespace readout::train
