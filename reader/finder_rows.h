#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "row.h"

namespace readout::reader {

// Around a found row, of its height: the finder's box is a cell's guess, and a cut digit is a lost one.
constexpr double foundMarginAcross = 0.25;
constexpr double foundMarginAlong = 0.6;

// The rows the finder sees in a grey photo, best first, each cut level from the photo with a margin and carrying
// the finder's score.
std::vector<Row> finderRows(const cv::Mat& grey, cv::dnn::Net& finder);

}  // namespace readout::reader
