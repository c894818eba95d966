#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "row.h"

namespace readout::reader {

// The digit rows of the display windows that the try-harder layer finds in a photo, best first, each cut level
// with a margin around it (the row measured there may miss a faint digit at either end). Windows are measured at
// fewer rows than the try-harder layer measures them, and in a large photo scaled down: the rows are cut from the
// photo itself afterwards.
constexpr int windowWorkRows = 48;
constexpr int windowSearchSide = 1280;  // windows are looked for in the photo scaled to this longer side at most
constexpr int windowCandidates = 12;
constexpr int windowRowLimit = 4;
constexpr double rowMarginAcross = 0.25;  // of the digits' height, above and below
constexpr double rowMarginAlong = 1.5;    // of the digits' height, before and after: a digit or more
constexpr double minRowAspect = 1.5;      // the row's width to its digits' height, at least
constexpr int minRowDigits = 3;           // ink components in the row, at least
std::vector<Row> windowRows(const cv::Mat& grey);

// The corners of a rotated rectangle lying with its long side level (top left, top right, bottom right, bottom
// left).
std::array<cv::Point2f, 4> cornersOf(const cv::RotatedRect& lyingRect);

}  // namespace readout::reader
