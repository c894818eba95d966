/*
 * Multiplies a photo by a slowly varying gain and then adds glare. Both fields are built on a
 * coarse grid and enlarged to the photo's size, which keeps the work small and the transitions
 * smooth. Glare is added last, so shadow and dark corners do not dim it.
 */
#include "front_light.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace readout::train {

namespace {

constexpr int fieldCells = 32;  // the light's resolution along the longer side: it changes slowly
constexpr double shadowChance = 0.35;
constexpr double vignetteChance = 0.5;
constexpr double glareChance = 0.35;
constexpr double lowLightChance = 0.15;

}  // namespace

bool lightTheRoom(cv::Mat& photo, RandomSource& random) {
    const double cell = static_cast<double>(std::max(photo.cols, photo.rows)) / fieldCells;
    // A 1600 by 1200 photo gives cells of 50 pixels and a grid of 32 by 24; a very narrow photo
    // still gets two cells across.
    const cv::Size cells(std::max(2, cvRound(photo.cols / cell)), std::max(2, cvRound(photo.rows / cell)));
    cv::Mat gain(cells, CV_32F), glare(cells, CV_32F, cv::Scalar(0));
    const bool low = random.chance(lowLightChance);
    const double level = low ? random.uniform(0.3, 0.6) : random.uniform(0.8, 1.15);
    const double slopeX = random.uniform(-0.4, 0.4), slopeY = random.uniform(-0.4, 0.4);
    // A shadow: everything on one side of a line through the photo darker, with a soft edge.
    const bool shadow = random.chance(shadowChance);
    const double angle = random.uniform(0.0, 2 * CV_PI), offset = random.uniform(-0.3, 0.3);
    const double edge = random.uniform(0.02, 0.2), depth = random.uniform(0.3, 0.7);
    const bool vignette = random.chance(vignetteChance);
    const double falloff = random.uniform(0.2, 0.6);
    for (int y = 0; y < cells.height; ++y) {
        for (int x = 0; x < cells.width; ++x) {
            const double u = (x + 0.5) / cells.width - 0.5, v = (y + 0.5) / cells.height - 0.5;
            double g = level * (1.0 + slopeX * u + slopeY * v);
            if (shadow) {
                const double d = (u * std::cos(angle) + v * std::sin(angle) - offset) / edge;
                // A logistic step across the line: with depth 0.6 the gain factor is near 1 on one
                // side, 0.7 on the line and near 0.4 on the other.
                g *= 1.0 - depth / (1.0 + std::exp(-d));
            }
            // u * u + v * v reaches 0.5 in a corner, so falloff is the share of light lost there;
            // the middle of a side loses half as much.
            if (vignette) g *= 1.0 - falloff * (u * u + v * v) * 2.0;
            // The darkest draws multiply to about 0.3 * 0.6 * 0.3 * 0.4 = 0.02 in a corner; the
            // floor keeps some of the picture there.
            gain.at<float>(y, x) = static_cast<float>(std::max(0.05, g));
        }
    }
    if (random.chance(glareChance)) {
        for (int spot = random.integer(1, 2); spot > 0; --spot) {
            const cv::Point2d at(random.uniform(0, cells.width), random.uniform(0, cells.height));
            const cv::Size axes(std::max(1, cvRound(cells.width * random.uniform(0.03, 0.25))),
                                std::max(1, cvRound(cells.height * random.uniform(0.03, 0.2))));
            cv::ellipse(glare, at, axes, random.uniform(0, 180), 0, 360, cv::Scalar(random.uniform(25.0, 110.0)), cv::FILLED);
        }
        cv::GaussianBlur(glare, glare, cv::Size(0, 0), random.uniform(0.6, 2.0));
    }
    cv::resize(gain, gain, photo.size(), 0, 0, cv::INTER_LINEAR);
    cv::multiply(photo, gain, photo);
    if (cv::countNonZero(glare) > 0) {
        cv::resize(glare, glare, photo.size(), 0, 0, cv::INTER_LINEAR);
        photo += glare;
    }
    // Tells only which range the overall level came from; a deep shadow does not count.
    return low;
}

}  // namespace readout::train
