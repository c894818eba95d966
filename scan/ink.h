#pragma once

#include <opencv2/core.hpp>

namespace readout::scan {

// The ink of a flattened dark-on-light image: what is clearly darker than its neighbourhood, without long
// straight lines, and with the small gaps between the segments of one digit closed, so that each digit is one
// component. White (255) is ink.
cv::Mat inkMask(const cv::Mat& flat);

}  // namespace readout::scan
