#pragma once

#include <vector>

#include <opencv2/dnn.hpp>

#include "caffe/caffe_writer.h"
#include "sample.h"

namespace readout::train {

// The network as OpenCV's Caffe reader reads the writer's files.
cv::dnn::Net loadWithOpenCV(const caffe::Network& network);

// The largest difference between OpenCV's output for each input and the expected probabilities.
double largestOutputDifference(cv::dnn::Net& net, const std::vector<Sample>& inputs,
                               const std::vector<std::vector<float>>& expected);

// The 24 x 24 image of a sample (sharing its pixels).
cv::Mat imageOf(const Sample& sample);

}  // namespace readout::train
