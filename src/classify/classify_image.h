#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

namespace readout {

// Class indices of the network output.
constexpr int decimalPointClass = 10;
constexpr int firstRejectClass = 11;

struct ImageClass {
    int classIndex = 0;        // column of the output's maximum (lowest among equal maxima)
    float probability = 0.0f;  // the output's value in that column
};

// The network's raw output "prob" for one 24 x 24 8-bit image fed to "data".
cv::Mat networkOutput(const cv::Mat& image, cv::dnn::Net& net);

// Runs the network once on a 24 x 24 8-bit image: input "data", output "prob".
ImageClass classifyImage(const cv::Mat& image, cv::dnn::Net& net);

// The same forward pass, returning the whole output: one row of class probabilities.
cv::Mat networkOutput(const cv::Mat& image, cv::dnn::Net& net);

}  // namespace readout
