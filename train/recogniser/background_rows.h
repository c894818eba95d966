#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "random_source.h"
#include "rows/real_rows.h"

namespace readout::train {

// A row-shaped cut of a real photo that holds none of its labelled digits: the panel, its print and its glare,
// which a row finder also hands over and which must read as no number. Empty when no such place was found.
cv::Mat cutBackgroundRow(const cv::Mat& grey, const std::vector<cv::Rect>& digitBoxes, RandomSource& random);

}  // namespace readout::train
