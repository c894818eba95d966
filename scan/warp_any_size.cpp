#include "warp_any_size.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace readout::scan {

namespace {

// Source pixels an interpolated sample may read beyond its coordinate's integer part (bicubic reads two), with
// one more for the fixed-point rounding of the coordinates.
constexpr int sampleReach = 3;
constexpr int largestSide = SHRT_MAX - 1;

// The columns (or rows) of the source that samples from lowest to highest read, within the source's 0 to
// extent - 1; beyond it the border mode repeats the source's own edge, which is then part of the cut.
cv::Range sampledRange(double lowest, double highest, int extent) {
    const double first = std::clamp(std::floor(lowest) - sampleReach, 0.0, extent - 1.0);
    const double last = std::clamp(std::floor(highest) + sampleReach, first, extent - 1.0);
    return {static_cast<int>(first), static_cast<int>(last) + 1};
}

// The part of the source the tile's pixels sample, inverse mapping destination pixels to source coordinates.
cv::Rect sampledPart(const cv::Matx23d& inverse, const cv::Rect& tile, cv::Size source) {
    double lowX = HUGE_VAL, highX = -HUGE_VAL, lowY = HUGE_VAL, highY = -HUGE_VAL;
    for (int x : {tile.x, tile.x + tile.width - 1}) {
        for (int y : {tile.y, tile.y + tile.height - 1}) {
            const double sx = inverse(0, 0) * x + inverse(0, 1) * y + inverse(0, 2);
            const double sy = inverse(1, 0) * x + inverse(1, 1) * y + inverse(1, 2);
            lowX = std::min(lowX, sx);
            highX = std::max(highX, sx);
            lowY = std::min(lowY, sy);
            highY = std::max(highY, sy);
        }
    }
    const cv::Range columns = sampledRange(lowX, highX, source.width);
    const cv::Range rows = sampledRange(lowY, highY, source.height);
    return {columns.start, rows.start, columns.size(), rows.size()};
}

// The side of square tiles whose sampled parts stay within the limit: a step along the destination moves the
// sample by at most the largest row sum of the inverse's linear part.
int tileSide(const cv::Matx23d& inverse) {
    const double step = std::max(std::abs(inverse(0, 0)) + std::abs(inverse(0, 1)),
                                 std::abs(inverse(1, 0)) + std::abs(inverse(1, 1)));
    const double room = largestSide - 2.0 * sampleReach - 2.0;
    if (step * (largestSide - 1) <= room) return largestSide;
    return std::max(1, static_cast<int>(room / step) + 1);
}

// Whether OpenCV's remap takes an image of this size.
bool remapTakes(cv::Size size) { return size.width <= largestSide && size.height <= largestSide; }

}  // namespace

void warpAffineAnySize(const cv::Mat& src, cv::Mat& dst, const cv::Matx23d& transform, cv::Size size,
                       int interpolation, int borderMode, const cv::Scalar& borderValue) {
    if (remapTakes(src.size()) && remapTakes(size)) {
        cv::warpAffine(src, dst, transform, size, interpolation, borderMode, borderValue);
        return;
    }
    // The parts hold the source's edge where samples pass it, so the border modes that continue an image from its
    // edge alone (repeating it, or a constant) come out as on the whole source.
    CV_Assert(borderMode == cv::BORDER_REPLICATE || borderMode == cv::BORDER_CONSTANT);
    CV_Assert(interpolation == cv::INTER_NEAREST || interpolation == cv::INTER_LINEAR ||
              interpolation == cv::INTER_CUBIC);
    cv::Matx23d inverse;
    cv::invertAffineTransform(transform, inverse);
    const int side = tileSide(inverse);
    cv::Mat out(size, src.type());
    for (int ty = 0; ty < size.height; ty += side) {
        for (int tx = 0; tx < size.width; tx += side) {
            const cv::Rect tile(tx, ty, std::min(side, size.width - tx), std::min(side, size.height - ty));
            const cv::Rect part = sampledPart(inverse, tile, src.size());
            // The tile's pixel (u, v) is the destination's (u + tx, v + ty); the part's pixel (p, q) the source's
            // (p + part.x, q + part.y).
            cv::Matx23d local = transform;
            for (int row = 0; row < 2; ++row) {
                local(row, 2) += transform(row, 0) * part.x + transform(row, 1) * part.y - (row == 0 ? tx : ty);
            }
            cv::Mat piece = out(tile);
            cv::warpAffine(src(part), piece, local, tile.size(), interpolation, borderMode, borderValue);
        }
    }
    dst = out;
}

}  // namespace readout::scan
