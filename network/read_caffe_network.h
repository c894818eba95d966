#pragma once

#include <string>

#include <opencv2/dnn.hpp>

namespace readout::network {

// cv::dnn::readNetFromCaffe, with the layers OpenCV builds on the first forward pass checked first: a layer
// whose parameters OpenCV would divide by zero (an InnerProduct of no outputs) throws a cv::Exception when the
// network is first run, instead of stopping the process. Throws what readNetFromCaffe throws.
cv::dnn::Net readCaffeNetwork(const std::string& descriptionPath, const std::string& weightsPath);

}  // namespace readout::network
