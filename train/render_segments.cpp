/*
 * Draws a seven-segment digit by turning segments into polygons and filling them into one of two
 * masks. A segment starts as a centre line in upright cell coordinates, becomes a bar outline, is
 * slanted and moved onto the canvas, and is then filled. The digit's table row only picks the
 * mask, so unlit segments are drawn too. The returned corners are gathered from the upright
 * outlines and slanted last, which lets the box lean with the digit.
 */
#include "render_segments.h"

#include <algorithm>
#include <array>
#include <utility>

#include <opencv2/imgproc.hpp>

namespace readout::train {

namespace {

// fillPoly takes integer points with this many fractional bits, so vertices land on sixteenths of
// a pixel: 2.5 is passed as 40.
constexpr int subpixelBits = 4;
constexpr double subpixelScale = 1 << subpixelBits;

// The order must match the columns in segmentsOf, because these values index SegmentSet.
// segmentCount stays last so that it equals the number of segments.
enum Segment { top, upperRight, lowerRight, bottom, lowerLeft, upperLeft, middle, segmentCount };

using SegmentSet = std::array<bool, segmentCount>;

SegmentSet segmentsOf(int digit, const SegmentStyle& style) {
    //                      a      b      c      d      e      f      g
    switch (digit) {
        case 0: return {true, true, true, true, true, true, false};
        case 1: return {false, true, true, false, false, false, false};
        case 2: return {true, true, false, true, true, false, true};
        case 3: return {true, true, true, true, false, false, true};
        case 4: return {false, true, true, false, false, true, true};
        case 5: return {true, false, true, true, false, true, true};
        case 6: return {style.sixHasTop, false, true, true, true, true, true};
        case 7: return {true, true, true, false, false, style.sevenHasSide, false};
        case 8: return {true, true, true, true, true, true, true};
        // Takes 9, and also any value outside 0-8.
        default: return {true, true, true, style.nineHasBottom, false, true, true};
    }
}

// A bar between two points along one axis, its ends pointed when bevelled.
std::vector<cv::Point2d> barOutline(cv::Point2d from, cv::Point2d to, double thickness, bool bevelled) {
    // Divides by the length, so the two points must differ; thickness and gap have to leave some
    // length in a segment.
    const cv::Point2d along = (to - from) / cv::norm(to - from);
    const cv::Point2d across(-along.y, along.x);
    const double half = thickness / 2.0;
    if (!bevelled) {
        return {from + across * half, to + across * half, to - across * half, from - across * half};
    }
    // The tips sit on from and to, and the shoulders start half a thickness further in, giving 45
    // degree ends without lengthening the bar. The bar must be at least as long as it is thick, or
    // the shoulders cross.
    return {from, from + along * half + across * half, to - along * half + across * half, to,
            to - along * half - across * half, from + along * half - across * half};
}

// A segment's centre line, from one end to the other.
std::pair<cv::Point2d, cv::Point2d> segmentLine(Segment segment, const SegmentStyle& s) {
    // Centre lines lie half a thickness inside the cell so that the bars' outer edges touch its
    // border. With the default style left is 3.5, right 26.5, upper 3.5, centre 28 and lower 52.5.
    const double h = s.thickness / 2.0;
    const double left = h, right = s.width - h;
    const double upper = h, centre = s.height / 2.0, lower = s.height - h;
    // Taken off at both ends of a segment. By default the top bar starts at (4.5, 3.5) and the
    // upper left one at (3.5, 4.5), so they do not meet at the corner.
    const double g = s.gap;
    switch (segment) {
        case top: return {{left + g, upper}, {right - g, upper}};
        case middle: return {{left + g, centre}, {right - g, centre}};
        case bottom: return {{left + g, lower}, {right - g, lower}};
        case upperLeft: return {{left, upper + g}, {left, centre - g}};
        case lowerLeft: return {{left, centre + g}, {left, lower - g}};
        case upperRight: return {{right, upper + g}, {right, centre - g}};
        default: return {{right, centre + g}, {right, lower - g}};
    }
}

std::vector<cv::Point2d> segmentOutline(Segment segment, const SegmentStyle& s) {
    const auto [from, to] = segmentLine(segment, s);
    return barOutline(from, to, s.thickness, s.bevelled);
}

// The lighter core of an outlined segment: the bar thinned to its hollow share and shortened by the same border at
// both ends.
std::vector<cv::Point2d> coreOutline(Segment segment, const SegmentStyle& s) {
    const auto [from, to] = segmentLine(segment, s);
    // Half of what the core leaves of the thickness. A thickness of 7 with hollow 0.5 gives a
    // border of 1.75 around a core 3.5 thick.
    const double border = s.thickness * (1.0 - s.hollow) / 2.0;
    const cv::Point2d along = (to - from) / cv::norm(to - from);
    return barOutline(from + along * border, to - along * border, s.thickness * s.hollow, s.bevelled);
}

cv::Point2d placed(cv::Point2d p, cv::Point2f origin, const SegmentStyle& style) {
    // The cell's bottom row stays put and higher rows move further: slant 0.1 shifts the top of a
    // 56 pixel cell by 5.6.
    return {origin.x + p.x + style.slant * (style.height - p.y), origin.y + p.y};
}

std::vector<cv::Point2d> placedOutline(const std::vector<cv::Point2d>& outline, cv::Point2f origin,
                                       const SegmentStyle& style) {
    std::vector<cv::Point2d> onCanvas;
    for (const cv::Point2d& p : outline) onCanvas.push_back(placed(p, origin, style));
    return onCanvas;
}

void fill(cv::Mat& mask, const std::vector<cv::Point2d>& outline, double level = 255.0) {
    std::vector<cv::Point> points;
    for (const cv::Point2d& p : outline) {
        points.emplace_back(cvRound(p.x * subpixelScale), cvRound(p.y * subpixelScale));
    }
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{points}, cv::Scalar(level), cv::LINE_AA, subpixelBits);
}

}  // namespace

std::vector<cv::Point2f> drawSegmentDigit(cv::Mat& lit, cv::Mat& ghost, int digit, cv::Point2f origin,
                                          const SegmentStyle& style) {
    const SegmentSet lights = segmentsOf(digit, style);
    // Reversed limits, so the first lit point replaces them. Each digit lights at least two
    // segments, so they never reach the result.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < segmentCount; ++i) {
        const std::vector<cv::Point2d> outline = segmentOutline(static_cast<Segment>(i), style);
        cv::Mat& mask = lights[i] ? lit : ghost;
        fill(mask, placedOutline(outline, origin, style));
        // The core must follow the outline, since it overwrites the full ink there with the
        // lighter level.
        if (style.hollow > 0.0) {
            fill(mask, placedOutline(coreOutline(static_cast<Segment>(i), style), origin, style), 255.0 * style.coreInk);
        }
        // Unlit segments do not widen the box. A default '1' spans only x 23 to 30 and y 4.5 to
        // 51.5 of its cell.
        if (!lights[i]) continue;
        for (const cv::Point2d& p : outline) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // The unslanted box's corners, slanted like the cell.
    return {cv::Point2f(placed({minX, minY}, origin, style)), cv::Point2f(placed({maxX, minY}, origin, style)),
            cv::Point2f(placed({maxX, maxY}, origin, style)), cv::Point2f(placed({minX, maxY}, origin, style))};
}

}  // namespace readout::train
