#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "regions/contour_box.h"

namespace readout {

// Whether an earlier rectangle a and a later one b are joined: their vertically stretched rectangles overlap, by
// less than half of either, and their heights differ by less than a tenth of a's height.
bool mergeable(const cv::Rect& a, const cv::Rect& b);

// Drops components far too wide for a glyph, joins the rest through chains of mergeable pairs and returns one box
// per group, groups ordered by their first member. cols x rows is the size of the region image.
std::vector<ContourBox> consolidateBoxes(const std::vector<ContourBox>& components, int cols, int rows);

// The joined pairs of the kept rectangles as adjacency lists, each in increasing index order.
std::vector<std::vector<int>> joinedPairs(const std::vector<cv::Rect>& rects);

}  // namespace readout
