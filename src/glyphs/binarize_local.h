#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace readout {

// Niblack's local threshold over a square window of half-size trunc(0.3 x the longer side), clipped to the image:
// a pixel becomes 255 when it is at least trunc(mean + 0.2 x deviation) of its window, 0 otherwise. The mean is
// the integer mean; the deviation is summed in single precision, row by row and column by column.
cv::Mat binarizeLocal(const cv::Mat& gray);

// Summed-area tables of the pixels and of their squares, (rows + 1) x (cols + 1) entries row by row: entry
// (y, x) sums rows 0 to y - 1 and columns 0 to x - 1. 64 bits wide, so that images of any size sum exactly.
struct SummedAreas {
    int stride;  // cols + 1
    std::vector<int64_t> values;
    std::vector<int64_t> squares;

    int64_t window(const std::vector<int64_t>& table, int y0, int y1, int x0, int x1) const {
        return table[static_cast<size_t>(y0) * stride + x0] - table[static_cast<size_t>(y0) * stride + x1] -
               table[static_cast<size_t>(y1) * stride + x0] + table[static_cast<size_t>(y1) * stride + x1];
    }
};

SummedAreas summedAreas(const cv::Mat& gray);

// The window half-size of an image of the given size.
int windowRadius(int cols, int rows);

}  // namespace readout
