#pragma once

#include <ostream>
#include <string>

#include <opencv2/dnn.hpp>

namespace readout::train {

// Reads every image of a labels file (tab-separated: path, expected, mode, source; paths relative to the file's
// folder) with the whole recognition chain and prints, per source and in all, how many readings match exactly
// (digits and points) and by digits only; mode "digits" rows count as right when their digits match. With
// failures, every miss is listed. Returns the share read right in the rows' own modes.
double evaluateLabels(const std::string& labelsPath, cv::dnn::Net& net, std::ostream& out, bool listFailures);

}  // namespace readout::train
