#pragma once

#include <string>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "recognize/stage_report.h"

namespace readout {

// The fixed blur and sharpening every image gets first, 1.5 x image - 0.9 x its Gaussian blur of sigma 3, with a
// 1-pixel border that repeats its edge pixels (BORDER_REPLICATE). The image must be 8-bit with one channel.
cv::Mat sharpenWithBorder(const cv::Mat& image);

// Reads the number in a decoded 8-bit grey image: sharpens it, proposes regions and reads them in order until one
// yields text, then keeps only the last decimal point. The image gets a 1-pixel border in place. The whole
// reading works within one budget, whose remainder the report keeps.
std::string recognizeImage(cv::Mat& image, cv::dnn::Net& net, StageReport* report = nullptr,
                           RecognitionBudget budget = {});

}  // namespace readout
