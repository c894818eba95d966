/*
 * Turns a grey row image into the recogniser's input: scaled, standardised, clamped, then padded.
 * The statistics are taken before padding, so the padding does not shift them and its 0 equals the
 * row's mean grey.
 */
#include "row_input.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "area_shrink.h"

namespace readout::reader {

namespace {

// Below this spread of grey levels a row is flat: noise is not stretched into strokes.
constexpr double minSpread = 4.0;
constexpr double clampLevel = 4.0;

}  // namespace

int rowInputWidth(const cv::Mat& grey) {
    // A 200 x 40 row becomes 160 wide; one of 10 x 40 would be 8 and is widened to 16, losing its
    // aspect.
    const double width = std::round(static_cast<double>(grey.cols) * rowHeight / std::max(1, grey.rows));
    return std::clamp(static_cast<int>(width), minRowWidth, maxRowWidth);
}

cv::Mat rowInput(const cv::Mat& grey) {
    const int width = rowInputWidth(grey);
    cv::Mat scaled;
    // Area averaging is kept for rows that shrink in height and do not grow in width, which the
    // minimum width can cause.
    const bool shrinking = grey.rows > rowHeight && grey.cols >= width;
    if (shrinking)
        scaled = areaShrunk(grey, cv::Size(width, rowHeight));
    else
        cv::resize(grey, scaled, cv::Size(width, rowHeight), 0, 0, cv::INTER_LINEAR);
    scaled.convertTo(scaled, CV_32F);
    cv::Scalar mean, spread;
    cv::meanStdDev(scaled, mean, spread);
    scaled = (scaled - mean[0]) / std::max(spread[0], minSpread);
    cv::min(scaled, clampLevel, scaled);
    cv::max(scaled, -clampLevel, scaled);
    // Rounds up to a whole stride: 161 becomes 164, 160 stays.
    const int padded = (width + rowColumnStride - 1) / rowColumnStride * rowColumnStride;
    cv::Mat input(rowHeight, padded, CV_32F, cv::Scalar(0));
    scaled.copyTo(input(cv::Rect(0, 0, width, rowHeight)));
    return input;
}

}  // namespace readout::reader
