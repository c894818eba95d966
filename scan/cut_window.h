#pragma once

#include <opencv2/core.hpp>

namespace readout::scan {

// A window's rectangle with its long side as the width and the tilt of that side in degrees, -90 to 90.
cv::RotatedRect lying(const cv::RotatedRect& rect);

// The pixels inside a rotated rectangle of the image, turned so that its long side is level, and scaled by scale.
cv::Mat cutLevelled(const cv::Mat& gray, const cv::RotatedRect& rect, double scale = 1.0);

}  // namespace readout::scan
