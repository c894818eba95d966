#pragma once

#include <string>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "recognize/stage_report.h"

namespace readout {

// Reads the number in a decoded 8-bit grey image: sharpens it, proposes regions and reads them in order until one
// yields text, then keeps only the last decimal point. The image gets a 1-pixel border in place.
std::string recognizeImage(cv::Mat& image, cv::dnn::Net& net, StageReport* report = nullptr);

// The first step of recognizeImage: returns the sharpened image with a 1-pixel border and gives image its border.
cv::Mat sharpenAndBorder(cv::Mat& image);

}  // namespace readout
