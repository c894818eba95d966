#pragma once

#include <array>
#include <vector>

#include <opencv2/core.hpp>

#include "row.h"

namespace readout::reader {

// A crop resized out of its shape squashes its digits wider than the recogniser reads best: an image this many
// times wider than high is read again narrowed to each of these shares of its width, over the same corners; the
// readings that agree are surer together (agreeing_readings.h), and the surest wins.
constexpr double narrowedReadAspect = 4.0;
constexpr std::array<double, 2> narrowedWidthShares = {0.6, 0.8};

// The image as given as one row (a crop of a number or a display window), and a wide one narrowed as well.
std::vector<Row> imageAsRow(const cv::Mat& grey);

}  // namespace readout::reader
