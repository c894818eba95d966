#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "row.h"

namespace readout::reader {

// A crop resized out of its shape squashes its digits wider than the recogniser reads best: an image this many
// times wider than high is read a second time narrowed to this share of its width, over the same corners, and the
// surer reading wins.
constexpr double narrowedReadAspect = 4.0;
constexpr double narrowedWidthShare = 0.6;

// The image as given as one row (a crop of a number or a display window), and a wide one narrowed as well.
std::vector<Row> imageAsRow(const cv::Mat& grey);

}  // namespace readout::reader
