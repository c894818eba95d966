#pragma once

#include <opencv2/dnn.hpp>

namespace readout {

// Whether the network can classify glyphs: a blank 24 x 24 image and one of a bright bar each run through "data"
// to "prob", and each output is a 2-D float matrix of one row with at least 11 classes, all finite numbers.
// Errors while trying count as no.
bool meetsNetworkContract(cv::dnn::Net& net);

}  // namespace readout
