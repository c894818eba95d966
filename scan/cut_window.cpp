/*
 * Normalises a tilted rectangle so that its long side is the width, then samples the grey image
 * through a single affine transform into an upright picture of it. cutLevelled passes its
 * rectangle through lying first, so callers may give the sides in either order.
 */
#include "cut_window.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "warp_any_size.h"

namespace readout::scan {

cv::RotatedRect lying(const cv::RotatedRect& rect) {
    cv::RotatedRect result = rect;
    if (result.size.width < result.size.height) {
        std::swap(result.size.width, result.size.height);
        // Swapping the sides turns the axes by a quarter, so the angle drops by 90 to describe the
        // same rectangle: 40 by 100 at 30 degrees becomes 100 by 40 at -60.
        result.angle -= 90.0f;
    }
    while (result.angle > 90.0f) result.angle -= 180.0f;
    while (result.angle <= -90.0f) result.angle += 180.0f;
    return result;
}

cv::Mat cutLevelled(const cv::Mat& gray, const cv::RotatedRect& rect, double scale) {
    const cv::RotatedRect level = lying(rect);
    const int width = std::max(1, static_cast<int>(std::lround(level.size.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(level.size.height * scale)));
    // Rotate and scale about the rectangle's centre, then move that centre to the middle of the cut.
    cv::Matx23d transform = cv::getRotationMatrix2D(level.center, level.angle, scale);
    transform(0, 2) += width / 2.0 - level.center.x;
    transform(1, 2) += height / 2.0 - level.center.y;
    cv::Mat cut;
    warpAffineAnySize(gray, cut, transform, cv::Size(width, height), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return cut;
}

}  // namespace readout::scan
