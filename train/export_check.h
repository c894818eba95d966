#pragma once

#include <cstdint>
#include <functional>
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

// An input for checking an export: values uniform in [-2, 2), the same for the same seed.
cv::Mat randomCheckInput(const cv::Size& size, uint64_t seed);

// The largest difference between what forward gives for each input and the output expected for it, value by value
// in order; infinite when the two differ in size.
double largestForwardDifference(const std::vector<cv::Mat>& inputs, const std::vector<cv::Mat>& expected,
                                const std::function<cv::Mat(const cv::Mat&)>& forward);

// The 24 x 24 image of a sample (sharing its pixels).
cv::Mat imageOf(const Sample& sample);

}  // namespace readout::train
