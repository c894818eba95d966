#pragma once

#include <ostream>
#include <vector>

#include <opencv2/dnn.hpp>

#include "sample.h"

namespace readout::train {

// Sample counts per class (rows) and source (columns).
void printCounts(const std::vector<Sample>& samples, std::ostream& out);

// The network's accuracy per class on the samples and the confusion table (true class in rows, read class in
// columns). Returns the overall accuracy.
double printValidation(const std::vector<Sample>& samples, cv::dnn::Net& net, std::ostream& out);

}  // namespace readout::train
