#pragma once

#include <opencv2/dnn.hpp>

namespace readout {

// Whether the network can classify glyphs: a blank 24 x 24 image runs through "data" to "prob", and the output is
// a 2-D float matrix of one row with at least 11 classes. Errors while trying count as no.
bool meetsNetworkContract(cv::dnn::Net& net);

}  // namespace readout
