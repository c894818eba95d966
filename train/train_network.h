#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "caffe/caffe_writer.h"
#include "sample.h"

namespace readout::train {

struct TrainingOptions {
    int epochs = 10;
    int batchSize = 256;
    double learningRate = 2e-3;
    uint64_t seed = 1;
    int threads = 2;
};

struct TrainedNetwork {
    caffe::Network network;                    // ready for the Caffe writer
    std::vector<std::vector<float>> checkProbabilities;  // libtorch's output for each check input
};

// Trains the glyph network (conv-relu-pool twice, a hidden layer, softmax over the classes) on the samples,
// reporting the loss and validation accuracy per epoch to log, and exports it. The same samples, options and
// seed give the same weights. Also returns libtorch's probabilities for checkInputs, to compare the export with.
TrainedNetwork trainNetwork(const std::vector<Sample>& training, const std::vector<Sample>& validation,
                            const std::vector<Sample>& checkInputs, const TrainingOptions& options,
                            std::ostream& log);

}  // namespace readout::train
