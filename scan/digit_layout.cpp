#include "digit_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace readout::scan {

namespace {

constexpr double minHeightShare = 0.2;   // of the mask's height: smaller components are specks and labels
constexpr double maxHeightShare = 0.95;  // what spans the whole height is the window's edge
constexpr double maxWidthRatio = 2.0;    // digits are narrower than tall, unless a photo squashed them
constexpr double minWidthRatio = 0.04;
// A wide component that fills its box is a block (a panel, a label's ground), not a digit, whose strokes leave
// most of its box empty; only a narrow one (a 1) may fill it.
constexpr double maxBlockFill = 0.8;
constexpr double minBlockRatio = 0.4;
constexpr double heightTolerance = 0.25; // neighbours in a row differ in height by less than this share (a 4 has no top)
constexpr double rowTolerance = 0.3;     // and their centres by less than this share of the height
constexpr double maxGapRatio = 1.5;      // and stand at most this many heights apart
constexpr double maxPitchRatio = 2.5;    // wider gaps separate groups and say nothing of the pitch
constexpr int minDigits = 2;
constexpr int minDigitsForTilt = 3;
constexpr double radiansToDegrees = 180.0 / 3.14159265358979323846;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double centreY(const cv::Rect& box) { return box.y + box.height / 2.0; }
double centreX(const cv::Rect& box) { return box.x + box.width / 2.0; }

// Whether next can follow last in a row: about as tall, at about the same height, not far off.
bool follows(const cv::Rect& last, const cv::Rect& next, bool rightwards) {
    const double h = last.height;
    const double gap = rightwards ? next.x - last.br().x : last.x - next.br().x;
    return std::abs(next.height - h) <= heightTolerance * h && std::abs(centreY(next) - centreY(last)) <= rowTolerance * h &&
           gap <= maxGapRatio * h;
}

std::vector<cv::Rect> digitShapedComponents(const cv::Mat& mask) {
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    std::vector<cv::Rect> boxes;
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        const double ratio = static_cast<double>(box.width) / box.height;
        const double fill = static_cast<double>(stats.at<int>(i, cv::CC_STAT_AREA)) / box.area();
        const bool block = ratio > minBlockRatio && fill > maxBlockFill;
        if (box.height >= minHeightShare * mask.rows && box.height <= maxHeightShare * mask.rows &&
            ratio <= maxWidthRatio && ratio >= minWidthRatio && !block)
            boxes.push_back(box);
    }
    std::stable_sort(boxes.begin(), boxes.end(), [](const cv::Rect& a, const cv::Rect& b) { return a.x < b.x; });
    return boxes;
}

// The row grown from boxes[seed] to both sides, each step from the box last taken, so that a tilted row is
// followed to its end. Boxes are sorted by their left edge.
std::vector<cv::Rect> rowFrom(const std::vector<cv::Rect>& boxes, size_t seed) {
    std::vector<cv::Rect> row{boxes[seed]};
    cv::Rect last = boxes[seed];
    for (size_t j = seed + 1; j < boxes.size(); ++j)
        if (boxes[j].x >= last.x + last.width / 2 && follows(last, boxes[j], true)) row.push_back(last = boxes[j]);
    last = boxes[seed];
    for (size_t j = seed; j-- > 0;)
        if (boxes[j].br().x <= last.br().x - last.width / 2 && follows(last, boxes[j], false))
            row.insert(row.begin(), last = boxes[j]);
    return row;
}

// The slope of the least-squares line through the digits' centres, in degrees; positive when the row falls to
// the right (clockwise on screen).
double tiltOf(const std::vector<cv::Rect>& row) {
    if (static_cast<int>(row.size()) < minDigitsForTilt) return 0.0;
    double mx = 0, my = 0;
    for (const cv::Rect& box : row) {
        mx += centreX(box);
        my += centreY(box);
    }
    mx /= row.size();
    my /= row.size();
    double sxy = 0, sxx = 0;
    for (const cv::Rect& box : row) {
        sxy += (centreX(box) - mx) * (centreY(box) - my);
        sxx += (centreX(box) - mx) * (centreX(box) - mx);
    }
    return sxx > 0 ? std::atan(sxy / sxx) * radiansToDegrees : 0.0;
}

}  // namespace

DigitLayout measureDigits(const cv::Mat& mask) {
    const std::vector<cv::Rect> boxes = digitShapedComponents(mask);
    // The longest row; ties to the one grown from the taller seed, then from the leftmost.
    std::vector<cv::Rect> best;
    int bestSeedHeight = 0;
    for (size_t seed = 0; seed < boxes.size(); ++seed) {
        std::vector<cv::Rect> row = rowFrom(boxes, seed);
        if (row.size() > best.size() || (row.size() == best.size() && boxes[seed].height > bestSeedHeight)) {
            best = std::move(row);
            bestSeedHeight = boxes[seed].height;
        }
    }
    DigitLayout layout;
    if (static_cast<int>(best.size()) < minDigits) return layout;

    std::vector<double> heights, widths, gaps;
    cv::Rect band = best.front();
    for (size_t i = 0; i < best.size(); ++i) {
        heights.push_back(best[i].height);
        widths.push_back(best[i].width);
        band |= best[i];
    }
    layout.found = true;
    layout.band = band;
    layout.height = median(heights);
    layout.width = median(widths);
    layout.digits = static_cast<int>(best.size());
    layout.tiltDegrees = tiltOf(best);
    for (size_t i = 1; i < best.size(); ++i) {
        const double gap = centreX(best[i]) - centreX(best[i - 1]);
        if (gap <= maxPitchRatio * layout.height) gaps.push_back(gap);
    }
    if (!gaps.empty()) layout.pitch = median(gaps);
    return layout;
}

}  // namespace readout::scan
