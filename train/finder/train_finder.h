#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "caffe/caffe_writer.h"
#include "finder_examples.h"
#include "finder_validation.h"

namespace readout::train {

struct FinderOptions {
    int epochs = 8;
    int batchSize = 16;
    double learningRate = 2e-3;
    uint64_t seed = 1;
    int threads = 2;
};

// The examples of one epoch: called with the epoch's number, from 0.
using EpochExamples = std::function<std::vector<FinderExample>(int epoch)>;

// Whole photos held out from training, by what they are ("rendered", "real", ...).
struct FinderValidationSet {
    std::string name;
    std::vector<FinderView> views;
};

struct TrainedFinder {
    caffe::Network network;
    std::vector<cv::Mat> checkInputs;   // finder inputs of several sizes
    std::vector<cv::Mat> checkOutputs;  // libtorch's raw output for each: 1 x finderOutputs x cells
};

// Trains the finder on each epoch's examples in an order drawn from options.seed: the core score of every cell by
// binary cross-entropy and Dice overlap over the weighted cells, the row height at core cells by smooth L1. Logs
// the loss and each validation set's score after every epoch and returns the export; the same examples and options
// give the same weights.
TrainedFinder trainFinder(const EpochExamples& epochExamples, const std::vector<FinderValidationSet>& validation,
                          const FinderOptions& options, std::ostream& log);

// One validation set's score on the log's line.
void logFinderScore(std::ostream& log, const std::string& name, const FinderScore& score);

}  // namespace readout::train
