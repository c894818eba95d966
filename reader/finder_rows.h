#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "row.h"

namespace readout::reader {

// Around a found row, of its height: the finder's box is a cell's guess, and a cut digit is a lost one.
constexpr double foundMarginAcross = 0.25;
constexpr double foundMarginAlong = 1.5;
// A found row nearly as wide as the image is the image as a row, read already; its cut would be a worse one.
constexpr float maxRowWidthShare = 0.8f;

// The rows the finder sees in a grey photo, best first, each cut level from the photo with a margin and carrying
// the finder's score; rows nearly as wide as the photo are left out.
std::vector<Row> finderRows(const cv::Mat& grey, cv::dnn::Net& finder);

}  // namespace readout::reader
