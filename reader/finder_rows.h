#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "row.h"

namespace readout::reader {

// Around a found row, of its height: the finder's box is a cell's guess, and a cut digit is a lost one.
constexpr double foundMarginAcross = 0.25;
constexpr double foundMarginAlong = 1.5;
// A found row nearly as wide as the image is the image as a row, read already; its cut would be a worse one. So is
// an image this many times wider than high: a crop of its row, which the finder, shown photos, is not asked about.
constexpr float maxRowWidthShare = 0.8f;
constexpr double rowShapedAspect = 2.5;

// The rows the finder sees in a grey photo, best first, each cut level from the photo with a margin and carrying
// the finder's score; rows nearly as wide as the photo, and every row of a row-shaped image, are left out.
std::vector<Row> finderRows(const cv::Mat& grey, cv::dnn::Net& finder);

}  // namespace readout::reader
