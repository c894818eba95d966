/*
 * Builds corner quads from boxes and carries them through scaling, offsets and perspective
 * transforms, back to an upright bounding box. Corners run clockwise from the top left. The quad
 * version of warped flattens its corners in that order, passes them to the point version and
 * regroups them by fours, so both share one pixel-centre correction.
 */
#include "quad_geometry.h"

#include <algorithm>

#include <opencv2/core.hpp>

namespace readout::train {

RowQuad quadOf(const cv::Rect2f& box) {
    return {{cv::Point2f(box.x, box.y), cv::Point2f(box.x + box.width, box.y),
             cv::Point2f(box.x + box.width, box.y + box.height), cv::Point2f(box.x, box.y + box.height)}};
}

// The offset is added after scaling and so counts in target pixels: x = 10 with scaleX 2 and
// offset 5 lands at 25, not 30.
RowQuad placed(const RowQuad& quad, double scaleX, double scaleY, cv::Point2f offset) {
    RowQuad moved;
    for (size_t i = 0; i < 4; ++i) {
        moved.corners[i] = cv::Point2f(static_cast<float>(quad.corners[i].x * scaleX) + offset.x,
                                       static_cast<float>(quad.corners[i].y * scaleY) + offset.y);
    }
    return moved;
}

std::vector<cv::Point2f> warped(const std::vector<cv::Point2f>& points, const cv::Mat& transform) {
    if (points.empty()) return {};
    // Edges to centres and back: the warp maps pixel (x, y)'s centre, which sits at edge coordinate x + 0.5.
    const cv::Point2f half(0.5f, 0.5f);
    std::vector<cv::Point2f> moved;
    // With a transform that doubles x, edge 3.0 goes to centre 2.5, then 5.0, and returns as edge
    // 5.5.
    for (const cv::Point2f& p : points) moved.push_back(p - half);
    cv::perspectiveTransform(moved, moved, transform);
    for (cv::Point2f& p : moved) p += half;
    return moved;
}

std::vector<RowQuad> warped(const std::vector<RowQuad>& quads, const cv::Mat& transform) {
    std::vector<cv::Point2f> points;
    for (const RowQuad& q : quads) points.insert(points.end(), q.corners.begin(), q.corners.end());
    points = warped(points, transform);
    std::vector<RowQuad> out(quads.size());
    // Point 6 belongs to quad 1, corner 2.
    for (size_t i = 0; i < points.size(); ++i) out[i / 4].corners[i % 4] = points[i];
    return out;
}

cv::Rect2f boundsOf(const std::vector<RowQuad>& quads) {
    std::vector<cv::Point2f> points;
    for (const RowQuad& q : quads) points.insert(points.end(), q.corners.begin(), q.corners.end());
    if (points.empty()) return {};
    // Starting from a real corner instead of zero keeps the origin out of the box.
    float left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (const cv::Point2f& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace readout::train
