#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "regions/contour_box.h"

namespace readout {

// Every contour of the foreground of an 8-bit image (its non-zero pixels, or those of its complement when invert
// is set), traced after clearing the image's outer frame, in the order cv::findContours returns them.
// mode is an OpenCV retrieval mode (cv::RETR_EXTERNAL, cv::RETR_LIST, ...). The image is not changed.
// With an allowance, the contours traced are taken from it; when the image holds more, tracing stops at the
// first one past it, there are none, and the allowance is spent for good: it becomes -1, and every later
// tracing with it finds none without starting.
std::vector<ContourBox> scanContours(const cv::Mat& image, bool invert, int mode, int64_t* contoursLeft = nullptr);

// scanContours of the non-zero pixels of an image the caller no longer needs, traced in place: its pixels are
// left changed.
std::vector<ContourBox> traceContours(cv::Mat& work, int mode, int64_t* contoursLeft = nullptr);

}  // namespace readout
