#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "row.h"

namespace readout::reader {

// Around a found row, of its height: the finder's box is a cell's guess, and a cut digit is a lost one.
constexpr double foundMarginAcross = 0.25;
constexpr double foundMarginAlong = 1.5;
// An image this many times wider than high is a crop of its row, read whole already, which the finder, shown
// photos, is not asked about. A row as wide as a photo is not left to the photo read whole: in a close-up the row
// is a part of the photo's height, too small when the whole photo is shrunk to a row.
constexpr double rowShapedAspect = 2.5;
bool rowShaped(cv::Size image);

// The rows the finder sees in a grey photo, best first, each cut level from the photo with a margin and carrying
// the finder's score; a row-shaped image has none.
std::vector<Row> finderRows(const cv::Mat& grey, cv::dnn::Net& finder);

}  // namespace readout::reader
