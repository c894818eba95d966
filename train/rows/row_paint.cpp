#include "row_paint.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace readout::train {

namespace {

constexpr double decimalBoxChance = 0.1;
constexpr double smallDecimalBoxChance = 0.7;  // energy meters often frame their smaller decimals
constexpr double maxBoxTowardInk = 1.0 / 3.0;   // of the contrast
constexpr double partlyLitChance = 0.4;
constexpr double fadeOverGhost = 0.25;  // of the dim zeros' contrast
constexpr double labelInkChance = 0.6;          // labels printed in the digits' own shade

// Moves canvas toward level where weight (0-1) says so.
void blendToward(cv::Mat& canvas, const cv::Mat& weight, double level) {
    cv::Mat towards = cv::Scalar(level) - canvas;
    canvas += towards.mul(weight);
}

cv::Mat weightOf(const cv::Mat& mask) {
    cv::Mat weight;
    mask.convertTo(weight, CV_32F, 1.0 / 255.0);
    return weight;
}

// A fade from top to bottom (or back), from full to share.
void fade(cv::Mat& weight, double share, bool downwards) {
    for (int y = 0; y < weight.rows; ++y) {
        const double t = static_cast<double>(y) / std::max(1, weight.rows - 1);
        weight.row(y) *= share + (1.0 - share) * (downwards ? 1.0 - t : t);
    }
}

// A box of its own shade behind the decimals, lighter or darker than the window: away from the ink by a few grey
// levels at least, toward it never more than a third of the way, so that the digits in it keep their contrast.
void drawDecimalBox(cv::Mat& canvas, const cv::Rect& box, const RowShades& shades, double digitHeight,
                    RandomSource& random) {
    const double towardInk = shades.ink - shades.window;
    const double contrast = std::abs(towardInk), sign = towardInk > 0 ? 1.0 : -1.0;
    const double awayShift = std::max(std::min(12.0, 0.6 * contrast), contrast * random.uniform(0.15, 0.35));
    const double away = shades.window - sign * awayShift;
    const double toward = shades.window + sign * contrast * random.uniform(0.2, maxBoxTowardInk);
    const double level = away >= 0.0 && away <= 255.0 && random.chance(0.5) ? away : toward;
    if (random.chance(0.6)) {
        cv::rectangle(canvas, box, cv::Scalar(level), cv::FILLED);
    } else {
        cv::rectangle(canvas, box, cv::Scalar(level), std::max(1, cvRound(digitHeight * random.uniform(0.02, 0.07))));
    }
}

}  // namespace

cv::Mat paintDisplay(const NumberInk& ink, const cv::Mat& labels, const cv::Rect& region, const RowShades& shades,
                     double digitHeight, RandomSource& random, PaintedExtras& extras) {
    cv::Mat canvas(region.size(), CV_32F, cv::Scalar(shades.window));
    const bool smallDecimals = !ink.decimals.empty() && ink.decimals.height < ink.box.height * 0.9;
    if (!ink.decimals.empty() && random.chance(smallDecimals ? smallDecimalBoxChance : decimalBoxChance)) {
        const int pad = std::max(1, cvRound(digitHeight * random.uniform(0.05, 0.14)));
        const cv::Rect box(ink.decimals.x, ink.decimals.y - pad, ink.decimals.width + pad, ink.decimals.height + 2 * pad);
        drawDecimalBox(canvas, box - region.tl(), shades, digitHeight, random);
        extras.decimalBox = true;
    }
    blendToward(canvas, weightOf(ink.ghost(region)), shades.ghost);
    cv::Mat dim = weightOf(ink.dim(region));
    if (cv::countNonZero(ink.dim(region)) > 0 && random.chance(partlyLitChance)) {
        // The faded end stays brighter than an unlit segment.
        const double ghostShare = (shades.ghost - shades.window) / (shades.dim - shades.window);
        fade(dim, random.uniform(std::min(0.9, ghostShare + fadeOverGhost), 1.0), random.chance(0.5));
        extras.partlyLit = true;
    }
    blendToward(canvas, dim, shades.dim);
    cv::Mat lit = weightOf(ink.lit(region));
    if (shades.glow > 0.0) {
        cv::Mat halo;
        cv::GaussianBlur(lit, halo, cv::Size(0, 0), digitHeight * random.uniform(0.04, 0.1));
        blendToward(canvas, halo * shades.glow, shades.ink);
    }
    blendToward(canvas, lit, shades.ink);
    const double labelLevel = random.chance(labelInkChance)
                                  ? shades.ink
                                  : shades.window + (shades.ink - shades.window) * random.uniform(0.4, 1.0);
    blendToward(canvas, weightOf(labels(region)), labelLevel);
    return canvas;
}

}  // namespace readout::train
