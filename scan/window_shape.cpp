/*
 * Tests whether a contour found in the reduced copy can outline a display, and scores it if so.
 * The shape tests on its minimum-area rectangle come first; pixels are read only for a contour
 * that passes them all. The caller's window is written only then, its rectangle still in the
 * reduced copy's pixels.
 */
#include "window_shape.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "cut_window.h"

namespace readout::scan {

namespace {

constexpr double minAreaShare = 0.003;  // of the reduced copy
constexpr double maxAreaShare = 0.8;
constexpr double minElongation = 1.3;   // long side over short side
constexpr double maxElongation = 16.0;
constexpr double maxTiltDegrees = 30.0;
constexpr double minFill = 0.6;         // contour area over rotated rectangle area
constexpr int minShortSide = 8;         // reduced pixels

double contrastInside(const cv::Mat& reduced, const cv::RotatedRect& rect) {
    // Clipped, as the upright box of a tilted rectangle can pass the copy's edge.
    const cv::Rect box = rect.boundingRect() & cv::Rect(0, 0, reduced.cols, reduced.rows);
    if (box.empty()) return 0.0;
    cv::Scalar mean, deviation;
    cv::meanStdDev(reduced(box), mean, deviation);
    // For 8-bit pixels the deviation is at most 127.5, so the result stays below 1.
    return deviation[0] / 128.0;
}

}  // namespace

bool windowOfContour(const std::vector<cv::Point>& contour, const cv::Mat& reduced, const char* kind,
                     Window& window) {
    const cv::RotatedRect rect = lying(cv::minAreaRect(contour));
    const double area = static_cast<double>(rect.size.width) * rect.size.height;
    const double imageArea = static_cast<double>(reduced.total());
    // On a 640 by 480 copy this keeps areas from about 922 to 245760 pixels; an area of zero
    // leaves here, before the divisions below.
    if (area < minAreaShare * imageArea || area > maxAreaShare * imageArea) return false;
    if (rect.size.height < minShortSide) return false;
    const double elongation = rect.size.width / rect.size.height;
    if (elongation < minElongation || elongation > maxElongation) return false;
    if (std::abs(rect.angle) > maxTiltDegrees) return false;
    const double fill = cv::contourArea(contour) / area;
    if (fill < minFill) return false;
    window = {rect, kind, fill * contrastInside(reduced, rect)};
    return true;
}

}  // namespace readout::scan
