#include "ink.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace readout::scan {

namespace {

// Segments of a digit sit above one another with small gaps between them, digits beside one another with larger
// ones: closing mostly upwards joins each digit's segments and leaves the digits apart.
constexpr int sideGap = 3;
// Ink is darker than the mean of its neighbourhood (a third of the image height across) by this much; a global
// threshold would let a dark corner of the window join the digits.
constexpr int neighbourhoodPerHeight = 3;
constexpr double inkContrast = 20.0;
// Straight runs longer than this many image heights, or than this share of its width, are a window's frame or a
// rule, not digits (a row holds two digits at least): they would join every digit into one component.
constexpr int lineLengthPerHeight = 3;
constexpr double lineShareOfWidth = 0.6;
constexpr double uprightLineShare = 0.85;  // upright runs this much of the height are the window's sides

}  // namespace

cv::Mat inkMask(const cv::Mat& flat, int gapHeight) {
    cv::Mat mask;
    const int block = std::max(3, flat.rows / neighbourhoodPerHeight) | 1;
    cv::adaptiveThreshold(flat, mask, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, block, inkContrast);
    // Upright lines first: a rule across them would cut them short of the height.
    cv::Mat lines;
    const int uprightLength = std::max(3, static_cast<int>(uprightLineShare * flat.rows));
    cv::morphologyEx(mask, lines, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, uprightLength)));
    mask -= lines;
    const int lineLength =
        std::max(3, std::min(lineLengthPerHeight * flat.rows, static_cast<int>(lineShareOfWidth * flat.cols)));
    cv::morphologyEx(mask, lines, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(lineLength, 1)));
    mask -= lines;
    const int height = std::max(3, gapHeight) | 1;
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(sideGap, height)));
    return mask;
}

}  // namespace readout::scan
