#pragma once

#include <opencv2/core.hpp>

namespace readout::scan {

// Dark ink on a light ground, with the ground flattened: every pixel divided by a heavy blur of its
// neighbourhood, so that glare and shadow across a window no longer decide the threshold, only the ink does.
// The ground (the median) comes out at 220 and the darkest ink at 0; sigma is the blur's spread in pixels.
cv::Mat divideByBlur(const cv::Mat& gray, double sigma);

// Contrast-limited adaptive histogram equalisation, tiles about tileSide pixels square.
cv::Mat equalizeLocally(const cv::Mat& gray, int tileSide);

// The value most pixels have: the ground of a window whose ink is the minority.
int groundLevel(const cv::Mat& gray);

}  // namespace readout::scan
