#pragma once

#include <opencv2/core.hpp>

namespace readout::scan {

// The ink of a flattened dark-on-light image: what is clearly darker than its neighbourhood, without long
// straight lines, and with the gaps up to gapHeight pixels between the segments of one digit (which sit above
// one another) closed, so that each digit is one component. White (255) is ink.
cv::Mat inkMask(const cv::Mat& flat, int gapHeight);

}  // namespace readout::scan
