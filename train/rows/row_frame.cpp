#include "row_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace readout::train {

namespace {

constexpr double sideChance = 0.2;     // left or right
constexpr double topBottomChance = 0.12;
constexpr double barChance = 0.45;     // a frame bar between the window and the case
constexpr double highlightChance = 0.3;
constexpr double maxLean = 0.03;       // the edge's slope against the crop's side
constexpr double minDifference = 35.0; // grey levels between the window and what frames it

double otherLevel(double from, RandomSource& random) {
    const bool darker = from > 220.0 || (from > minDifference && random.chance(0.6));
    return darker ? random.uniform(0.0, from - minDifference) : random.uniform(from + minDifference, 255.0);
}

// The part of the crop beyond an edge at depth pixels from one side (leaning a little), as a polygon whose
// second and third points are the edge.
std::vector<cv::Point> beyond(int side, double depth, double lean, cv::Size size) {
    const int w = size.width, h = size.height;
    const int d0 = std::max(0, cvRound(depth)), d1 = std::max(0, cvRound(depth + lean));
    switch (side) {
        case 0: return {{0, 0}, {d0, 0}, {d1, h}, {0, h}};
        case 1: return {{w, 0}, {w - d0, 0}, {w - d1, h}, {w, h}};
        case 2: return {{0, 0}, {0, d0}, {w, d1}, {w, 0}};
        default: return {{0, h}, {0, h - d0}, {w, h - d1}, {w, h}};
    }
}

void fill(cv::Mat& crop, const std::vector<cv::Point>& polygon, double level) {
    cv::fillPoly(crop, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(level));
}

}  // namespace

bool drawFrameEdges(cv::Mat& crop, const cv::Rect& number, double windowLevel, double digitHeight,
                    RandomSource& random) {
    // The free margin on each side: left, right, top, bottom.
    const int free[4] = {number.x, crop.cols - number.br().x, number.y, crop.rows - number.br().y};
    bool drawn = false;
    for (int side = 0; side < 4; ++side) {
        if (!random.chance(side < 2 ? sideChance : topBottomChance)) continue;
        const double room = free[side] - std::max(1.0, digitHeight * 0.03);
        const double along = side < 2 ? crop.rows : crop.cols;
        const double lean = random.uniform(-maxLean, maxLean) * along;
        const double depth = room * random.uniform(0.15, 1.0) - std::max(0.0, lean);
        if (depth < 1.0) continue;
        const double caseLevel = otherLevel(windowLevel, random);
        fill(crop, beyond(side, depth, lean, crop.size()), caseLevel);
        if (random.chance(barChance)) {
            // A bar as wide as a segment, or wider: it must not be taken for a 1 (or, above, for a 7's top).
            const double bar = std::min(depth - 1.0, digitHeight * random.uniform(0.04, 0.25));
            if (bar >= 1.0) {
                fill(crop, beyond(side, depth, lean, crop.size()), otherLevel(caseLevel, random));
                fill(crop, beyond(side, depth - bar, lean, crop.size()), caseLevel);
            }
        }
        if (random.chance(highlightChance)) {
            const std::vector<cv::Point> edge = beyond(side, depth, lean, crop.size());
            cv::line(crop, edge[1], edge[2], cv::Scalar(std::min(255.0, std::max(windowLevel, caseLevel) + 40.0)),
                     std::max(1, cvRound(digitHeight * 0.03)));
        }
        drawn = true;
    }
    return drawn;
}

}  // namespace readout::train
