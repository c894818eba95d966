#include "row_glass.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace readout::train {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double speckChance = 0.25;
constexpr double dustChance = 0.5;       // of the rows with specks: many tiny faint ones rather than a few
constexpr double scratchChance = 0.12;
constexpr double maxScratchShare = 0.45;  // of the digits' contrast
constexpr double bandReach = 0.25;       // of the digit height, above the point's top and below the baseline
constexpr double bandSizeShare = 0.5;    // of the point's size
constexpr int subpixelBits = 4;
constexpr double subpixelScale = 1 << subpixelBits;

cv::Point subpixel(double x, double y) { return cv::Point(cvRound(x * subpixelScale), cvRound(y * subpixelScale)); }

// Adds delta where the 8-bit mask covers (255 for all of it).
void addMarked(cv::Mat& canvas, const cv::Mat& mask, double delta) {
    cv::Mat weight;
    mask.convertTo(weight, CV_32F, delta / 255.0);
    canvas += weight;
}

double randomSign(RandomSource& random) { return random.chance(0.5) ? 1.0 : -1.0; }

}  // namespace

bool drawSpecks(cv::Mat& canvas, double baseline, double pointSize, double contrast, double digitHeight,
                RandomSource& random) {
    if (!random.chance(speckChance)) return false;
    const bool dust = random.chance(dustChance);
    const int count = dust ? random.integer(8, 40) : random.integer(1, 5);
    const double bandTop = baseline - pointSize - digitHeight * bandReach;
    const double bandBottom = baseline + digitHeight * bandReach;
    for (int i = 0; i < count; ++i) {
        const double x = random.uniform(0, canvas.cols), y = random.uniform(0, canvas.rows);
        double radius = digitHeight * (dust ? random.uniform(0.005, 0.02) : random.uniform(0.01, 0.05));
        double share = dust ? random.uniform(0.1, 0.35) : random.uniform(0.2, markContrastShare);
        if (y + radius > bandTop && y - radius < bandBottom) {
            radius = std::min(radius, pointSize * bandSizeShare / 2 * random.uniform(0.3, 1.0));
            share = std::min(share, bandContrastShare * random.uniform(0.3, 1.0));
        }
        const int reach = static_cast<int>(std::ceil(radius)) + 2;
        const cv::Rect around = cv::Rect(cvFloor(x) - reach, cvFloor(y) - reach, 2 * reach + 1, 2 * reach + 1) &
                                cv::Rect(0, 0, canvas.cols, canvas.rows);
        if (around.empty()) continue;
        cv::Mat mask = cv::Mat::zeros(around.size(), CV_8U);
        const double across = radius * random.uniform(0.5, 1.0);
        const cv::Size axes(cvRound(radius * subpixelScale), cvRound(across * subpixelScale));
        cv::ellipse(mask, subpixel(x - around.x, y - around.y), axes, random.uniform(0, 180), 0, 360, cv::Scalar(255),
                    cv::FILLED, cv::LINE_AA, subpixelBits);
        cv::Mat part = canvas(around);
        addMarked(part, mask, randomSign(random) * share * contrast);
    }
    return true;
}

bool drawScratches(cv::Mat& canvas, double contrast, double digitHeight, double strokeWidth, RandomSource& random) {
    if (!random.chance(scratchChance)) return false;
    const int count = random.chance(0.7) ? 1 : random.integer(2, 3);
    const double diagonal = std::hypot(canvas.cols, canvas.rows);
    // One mask for all of them, each line its own strength: where scratches cross they do not add up.
    cv::Mat mask = cv::Mat::zeros(canvas.size(), CV_8U);
    for (int i = 0; i < count; ++i) {
        const double angle = random.uniform(0, pi);
        const double length = std::max(digitHeight * 1.5, diagonal * random.uniform(0.4, 1.2));
        // Through the middle half of the row, so that it crosses the row rather than clipping a corner.
        const cv::Point2d centre(canvas.cols * random.uniform(0.25, 0.75), canvas.rows * random.uniform(0.25, 0.75));
        const cv::Point2d along(std::cos(angle) * length / 2, std::sin(angle) * length / 2);
        // Lines are whole pixels wide: a scratch thinner than a pixel is drawn one pixel wide and fainter.
        const double width = std::min(digitHeight * random.uniform(0.01, 0.035), strokeWidth * 0.5);
        const double strength = random.uniform(0.3, 1.0) * std::min(1.0, width);
        const cv::Point2d from = centre - along, to = centre + along;
        cv::line(mask, subpixel(from.x, from.y), subpixel(to.x, to.y), cv::Scalar(255 * strength),
                 std::max(1, cvFloor(width)), cv::LINE_AA, subpixelBits);
    }
    addMarked(canvas, mask, randomSign(random) * maxScratchShare * contrast);
    return true;
}

}  // namespace readout::train
