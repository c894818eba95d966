#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "finder_sample.h"

namespace readout::train {

// The corners of a box, in pixel-edge coordinates (a pixel's square runs from x to x + 1).
RowQuad quadOf(const cv::Rect2f& box);

// The quad scaled about the origin per axis, then moved by offset.
RowQuad placed(const RowQuad& quad, double scaleX, double scaleY, cv::Point2f offset);

// The quads (or points, in pixel-edge coordinates) as cv::warpPerspective with this 3 x 3 transform moves the
// pixels under them (it maps pixel centres).
std::vector<RowQuad> warped(const std::vector<RowQuad>& quads, const cv::Mat& transform);
std::vector<cv::Point2f> warped(const std::vector<cv::Point2f>& points, const cv::Mat& transform);

// The smallest upright box holding every corner.
cv::Rect2f boundsOf(const std::vector<RowQuad>& quads);

}  // namespace readout::train
