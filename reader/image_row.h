#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "row.h"

namespace readout::reader {

// The image as given as one row: a crop of a number or a display window.
std::vector<Row> imageAsRow(const cv::Mat& grey);

}  // namespace readout::reader
