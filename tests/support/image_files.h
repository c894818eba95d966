#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace readout::testing {

// Writes the image as a file of the format its extension names; returns the path.
std::string writeImage(const std::string& path, const cv::Mat& image);

}  // namespace readout::testing
