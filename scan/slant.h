#pragma once

#include <opencv2/core.hpp>

namespace readout::scan {

// The slant of the strokes in an ink mask (white ink), in degrees: positive when the tops lean right. It is the
// shear that makes the column projection of the ink sharpest, so upright strokes and gaps line up.
double estimateSlant(const cv::Mat& mask);

// The image sheared so that strokes of the given slant stand upright, widened so nothing is cut off; the new
// columns take the value fill.
cv::Mat shearUpright(const cv::Mat& gray, double slantDegrees, int fill);

}  // namespace readout::scan
