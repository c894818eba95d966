#pragma once

#include <opencv2/core.hpp>

namespace readout::scan {

// cv::warpAffine for images of any size: OpenCV's remap takes sources with sides below SHRT_MAX only, so a
// larger warp is made tile by tile, each from the part of the source its pixels sample. Images within the
// limit are warped at once, as cv::warpAffine does; larger ones take BORDER_REPLICATE or BORDER_CONSTANT, and
// nearest, linear or cubic interpolation (whose reach the parts hold), only.
void warpAffineAnySize(const cv::Mat& src, cv::Mat& dst, const cv::Matx23d& transform, cv::Size size,
                       int interpolation, int borderMode, const cv::Scalar& borderValue = cv::Scalar());

}  // namespace readout::scan
