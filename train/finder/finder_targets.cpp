#include "finder_targets.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "finder_input.h"

namespace readout::train {

namespace {

constexpr int subpixelBits = 4;
constexpr double marginAround = 0.25;  // of the height: a loose label's ink may reach past its quad
constexpr double maxInsetShare = 0.45; // of the length: a one-digit row keeps a core

// A photo point in cell coordinates, where cell (x, y) is centred on (x, y), in fixed point for OpenCV's drawing.
cv::Point cellPoint(const cv::Point2f& p) {
    const double unit = 1 << subpixelBits;
    return {static_cast<int>(std::lround((p.x / reader::finderStride - 0.5) * unit)),
            static_cast<int>(std::lround((p.y / reader::finderStride - 0.5) * unit))};
}

void fillQuad(cv::Mat& cells, const std::array<cv::Point2f, 4>& corners, float value) {
    std::vector<cv::Point> points;
    for (const cv::Point2f& c : corners) points.push_back(cellPoint(c));
    cv::fillConvexPoly(cells, points, cv::Scalar(value), cv::LINE_8, subpixelBits);
}

// A rectangle along a line: its ends moved inward by inset, half the height either side of it.
std::array<cv::Point2f, 4> bandAlong(const RowLine& line, double inset, double halfHeight) {
    cv::Point2f along = line.end - line.start;
    const float length = std::max(1e-3f, static_cast<float>(std::hypot(along.x, along.y)));
    along *= 1.0f / length;
    const cv::Point2f across(-along.y, along.x);
    const cv::Point2f a = line.start + along * static_cast<float>(inset), b = line.end - along * static_cast<float>(inset);
    const cv::Point2f h = across * static_cast<float>(halfHeight);
    return {a - h, b - h, b + h, a + h};
}

}  // namespace

RowLine rowLineOf(const RowQuad& row) {
    const auto& c = row.corners;
    RowLine line;
    line.start = (c[0] + c[3]) * 0.5f;
    line.end = (c[1] + c[2]) * 0.5f;
    line.height = 0.5 * (cv::norm(c[3] - c[0]) + cv::norm(c[2] - c[1]));
    return line;
}

FinderTargets finderTargets(const std::vector<RowQuad>& rows, const cv::Size& cells,
                            const std::vector<RowQuad>& unsure) {
    FinderTargets t{cv::Mat::zeros(cells, CV_32F), cv::Mat::ones(cells, CV_32F), cv::Mat::zeros(cells, CV_32F)};
    for (const RowQuad& quad : unsure) fillQuad(t.weight, quad.corners, 0.0f);
    for (const RowQuad& row : rows) {
        const RowLine line = rowLineOf(row);
        fillQuad(t.weight, bandAlong(line, -marginAround * line.height, (0.5 + marginAround) * line.height), 0.0f);
    }
    for (const RowQuad& row : rows) {
        const RowLine line = rowLineOf(row);
        const double length = cv::norm(line.end - line.start);
        const double inset = std::min(reader::rowCoreEndInset * line.height, maxInsetShare * length);
        const std::array<cv::Point2f, 4> core = bandAlong(line, inset, 0.5 * reader::rowCoreHeight * line.height);
        cv::Mat mask = cv::Mat::zeros(cells, CV_8U);
        fillQuad(mask, core, 1.0f);
        const RowLine inner{(core[0] + core[3]) * 0.5f, (core[1] + core[2]) * 0.5f, line.height};
        cv::line(mask, cellPoint(inner.start), cellPoint(inner.end), cv::Scalar(1), 1, cv::LINE_8, subpixelBits);
        t.core.setTo(1.0f, mask);
        t.weight.setTo(1.0f, mask);
        t.logHeight.setTo(static_cast<float>(std::log(std::max(1.0, line.height) / reader::finderStride)), mask);
    }
    return t;
}

}  // namespace readout::train
