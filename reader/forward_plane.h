#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

namespace readout::reader {

// A network's raw output for one grey input plane (CV_32F, continuous), fed as a 1 x 1 x rows x cols blob: the row
// recogniser's for a rowInput image, the finder's for a finderInput one.
cv::Mat forwardPlane(const cv::Mat& plane, cv::dnn::Net& net);

}  // namespace readout::reader
