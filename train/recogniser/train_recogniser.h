#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "caffe/caffe_writer.h"
#include "labelled_row.h"
#include "row_network.h"

namespace readout::train {

struct RecogniserOptions {
    int epochs = 8;
    int batchSize = 48;
    double learningRate = 2e-3;
    int warmUpSteps = 200;  // of linear warm-up before the cosine decay
    uint64_t seed = 1;
    int threads = 2;
};

// The rows of one epoch: called with the epoch's number, from 0.
using EpochRows = std::function<std::vector<LabelledRow>(int epoch)>;

// Rows held out from training, by what they are ("rendered", "real", ...).
struct ValidationSet {
    std::string name;
    std::vector<LabelledRow> rows;
};

struct TrainedRecogniser {
    caffe::Network network;
    std::vector<cv::Mat> checkInputs;  // rowInput images of several widths
    std::vector<cv::Mat> checkScores;  // libtorch's probabilities for each: classes x columns
};

// Trains the row recogniser with CTC on the rows each epoch supplies (batched by width, in an order fixed by the
// seed), reporting the loss and the share of each validation set read exactly per epoch, and exports it. The same
// rows, options and seed give the same weights. Given a start (a network loaded with loadRowNetwork), it trains on
// from there with its batch normalisation held (holdNormalisation); stepDone, when given, is called after every step.
TrainedRecogniser trainRecogniser(const EpochRows& epochRows, const std::vector<ValidationSet>& validation,
                                  const RecogniserOptions& options, std::ostream& log, RowNet start = nullptr,
                                  const std::function<void()>& stepDone = {});

// The share of rows whose greedy CTC reading (reader::numberOf of reader::decodeGreedy) is their text; rows
// whose points are unlabelled are compared without points.
double exactShare(const std::vector<LabelledRow>& rows, const std::function<cv::Mat(const cv::Mat&)>& scoresOf);

// The share read exactly among the rows kept when the least confident are refused, so that each share of the
// rows is answered: one figure per share asked for, with the confidence it takes.
struct CoveragePoint {
    double answered = 0;   // the share of rows kept
    double confidence = 0; // the least confidence kept
    double exact = 0;      // the share of the kept rows read exactly
};
std::vector<CoveragePoint> exactAtCoverage(const std::vector<LabelledRow>& rows,
                                           const std::function<cv::Mat(const cv::Mat&)>& scoresOf,
                                           const std::vector<double>& answered);

}  // namespace readout::train
