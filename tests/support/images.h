#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace readout::testing {

// The image encoded as a file of the given extension (".png", ".jpg", ...).
std::vector<unsigned char> encode(const cv::Mat& image, const std::string& extension = ".png");

// Reads the image through the library's C entry point; returns the code and fills text.
int predict(const std::vector<unsigned char>& bytes, std::string& text, int capacity = 64);

// A bright rectangle of the given grey level drawn on a copy of image.
cv::Mat withRect(const cv::Mat& image, const cv::Rect& rect, int value);

}  // namespace readout::testing
