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

// Trains the finder, shuffling each epoch's examples with the seed. Per cell it learns the core score with binary
// cross-entropy and Dice overlap over the weighted cells, and the row height at core cells with smooth L1; it logs
// the loss and every validation set's score after each epoch and returns the export. Equal examples, options and
// seed give equal weights.
TrainedFinder trainFinder(const EpochExamples& epochExamples, const std::vector<FinderValidationSet>& validation,
                          const FinderOptions& options, std::ostream& log);

// One validation set's score on the log's line.
void logFinderScore(std::ostream& log, const std::string& name, const FinderScore& score);

}  // namespace readout::train
