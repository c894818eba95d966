#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "regions/contour_box.h"

namespace readout {

// Every contour of the foreground of an 8-bit image (its non-zero pixels, or those of its complement when invert
// is set), traced after clearing the image's outer frame, in the order cv::findContours returns them.
// mode is an OpenCV retrieval mode (cv::RETR_EXTERNAL, cv::RETR_LIST, ...). The image is not changed.
std::vector<ContourBox> scanContours(const cv::Mat& image, bool invert, int mode);

// scanContours of the non-zero pixels of an image the caller no longer needs, traced in place: its pixels are
// left changed.
std::vector<ContourBox> traceContours(cv::Mat& work, int mode);

}  // namespace readout
