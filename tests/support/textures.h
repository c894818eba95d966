#pragma once

#include <cstdint>
#include <string>

#include <opencv2/core.hpp>

namespace readout::testing {

// Images that offer the recognition stages as much work as an image can, and drawn displays to compare them with.

// Uniform noise, in square blocks of blockSide pixels, drawn from the generator seeded with seed.
cv::Mat noise(int rows, int cols, int blockSide = 1, uint64_t seed = 17);

// Black and white squares of the given side.
cv::Mat checkerboard(int rows, int cols, int side);

// Rectangle outlines shaped like digits, side by side: every one is a candidate box.
cv::Mat outlines(int rows, int cols, int width, int height);

// Rows of random digits of the given font scale over the whole image, as on a page of numbers.
cv::Mat digitPage(int rows, int cols, double scale);

// Dark text on a light panel on a darker, slightly noisy surround, the text about a tenth of the height.
cv::Mat display(int rows, int cols, const std::string& text);

// One digit as tall as the image: a photo taken too close.
cv::Mat wholeImageDigit(int side);

}  // namespace readout::testing
