#pragma once

#include <opencv2/core.hpp>

namespace readout::reader {

// The recogniser reads rows this many pixels high; each of its output columns covers rowColumnStride input
// columns. Rows are scaled to the height with their aspect kept, within the widths below.
constexpr int rowHeight = 32;
constexpr int rowColumnStride = 4;
constexpr int minRowWidth = 16;
constexpr int maxRowWidth = 800;

// A grey row image as the recogniser sees it: scaled to rowHeight, its grey levels standardised (mean 0, unit
// spread, so faint rows look like strong ones) and padded on the right with 0 to a multiple of the stride.
// CV_32F, rowHeight rows.
cv::Mat rowInput(const cv::Mat& grey);

// How many of rowInput's columns the row's own pixels fill (the rest is padding).
int rowInputWidth(const cv::Mat& grey);

}  // namespace readout::reader
