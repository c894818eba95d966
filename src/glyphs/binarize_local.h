#pragma once

#include <opencv2/core.hpp>

namespace readout {

// Niblack's local threshold over a square window of half-size trunc(0.3 x the longer side), clipped to the image:
// a pixel becomes 255 when it is at least trunc(mean + 0.2 x deviation) of its window, 0 otherwise. The mean is
// the integer mean; the deviation is summed in single precision, row by row and column by column.
cv::Mat binarizeLocal(const cv::Mat& gray);

// The window half-size of an image of the given size.
int windowRadius(int cols, int rows);

}  // namespace readout
