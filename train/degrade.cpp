/*
 * Makes a clean float canvas look photographed: light and glare, then perspective and rotation,
 * then camera blur, resampling, noise and 8-bit storage, as three separate steps. The first two
 * change the canvas in place; photograph leaves it alone and returns a new image. They draw from
 * the caller's RandomSource, so an added or removed draw changes whatever is drawn after it.
 */
#include "degrade.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace readout::train {

namespace {

constexpr double maxLightSlope = 0.45;  // brightness change across the canvas, as a fraction
constexpr double glareChance = 0.3;
constexpr double jpegChance = 0.5;
constexpr double pi = 3.14159265358979323846;

}  // namespace

void lightUnevenly(cv::Mat& canvas, RandomSource& random, double severity) {
    const double slopeX = random.uniform(-maxLightSlope, maxLightSlope) * severity;
    const double slopeY = random.uniform(-maxLightSlope, maxLightSlope) * severity;
    // Overall brightness does not depend on severity, so it varies even at severity 0.
    const double gain = random.uniform(0.75, 1.15);
    cv::Mat light(canvas.size(), CV_32F);
    for (int y = 0; y < canvas.rows; ++y) {
        float* row = light.ptr<float>(y);
        const double v = static_cast<double>(y) / canvas.rows - 0.5;
        for (int x = 0; x < canvas.cols; ++x) {
            const double u = static_cast<double>(x) / canvas.cols - 0.5;
            // u and v run from -0.5 to just under 0.5, so the middle keeps the plain gain. With
            // slopeX 0.4, slopeY 0 and gain 1, the light goes from 0.8 at the left edge to nearly
            // 1.2 at the right.
            row[x] = static_cast<float>(gain * (1.0 + slopeX * u + slopeY * v));
        }
    }
    cv::multiply(canvas, light, canvas);
    if (random.chance(glareChance * severity)) {
        const cv::Point2d centre(random.uniform(0, canvas.cols), random.uniform(0, canvas.rows));
        const double radius = random.uniform(0.05, 0.5) * std::max(canvas.cols, canvas.rows);
        const double strength = random.uniform(30.0, 160.0);
        for (int y = 0; y < canvas.rows; ++y) {
            float* row = canvas.ptr<float>(y);
            for (int x = 0; x < canvas.cols; ++x) {
                const double d2 = (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y);
                // A Gaussian spot added to the grey: at one radius from the centre, a strength of
                // 100 adds about 61. Nothing is clamped here, so values may pass 255.
                row[x] += static_cast<float>(strength * std::exp(-d2 / (2.0 * radius * radius)));
            }
        }
    }
}

void tiltAndTurn(cv::Mat& canvas, std::vector<cv::Point2f>& points, RandomSource& random, double maxDegrees,
                 double maxCornerShift) {
    const float w = static_cast<float>(canvas.cols), h = static_cast<float>(canvas.rows);
    const std::vector<cv::Point2f> from = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const double angle = random.uniform(-maxDegrees, maxDegrees) * pi / 180.0;
    const cv::Point2f centre(w / 2, h / 2);
    std::vector<cv::Point2f> to;
    for (const cv::Point2f& p : from) {
        // The corners turn about the canvas centre, then each gets its own shift, a fraction of
        // the width or height: at maxCornerShift 0.02, a 400 pixel wide canvas moves a corner by
        // up to 8 pixels sideways.
        const cv::Point2f d = p - centre;
        const cv::Point2f turned(static_cast<float>(d.x * std::cos(angle) - d.y * std::sin(angle)),
                                 static_cast<float>(d.x * std::sin(angle) + d.y * std::cos(angle)));
        const cv::Point2f shift(static_cast<float>(random.uniform(-maxCornerShift, maxCornerShift) * w),
                                static_cast<float>(random.uniform(-maxCornerShift, maxCornerShift) * h));
        to.push_back(centre + turned + shift);
    }
    const cv::Mat transform = cv::getPerspectiveTransform(from, to);
    // The size stays the same, so content may leave the canvas; uncovered areas repeat the edge
    // pixels instead of turning black.
    cv::warpPerspective(canvas, canvas, transform, canvas.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    if (!points.empty()) cv::perspectiveTransform(points, points, transform);
}

cv::Mat photograph(const cv::Mat& canvas, double factor, RandomSource& random, double severity) {
    cv::Mat scaled;
    // Divided by factor because the blur is applied before scaling: 0.9 pixels wanted in the
    // result at factor 0.5 means 1.8 on the canvas.
    const double lensBlur = random.uniform(0.0, 1.2) * severity / factor;
    if (lensBlur > 0.3) {
        cv::GaussianBlur(canvas, scaled, cv::Size(0, 0), lensBlur);
    } else {
        scaled = canvas.clone();
    }
    cv::resize(scaled, scaled, cv::Size(), factor, factor, factor < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    if (random.chance(0.3 * severity)) cv::GaussianBlur(scaled, scaled, cv::Size(0, 0), random.uniform(0.4, 1.1));

    const double noise = random.chance(0.7) ? random.uniform(0.0, 9.0) * severity : 0.0;
    if (noise > 0.0) {
        cv::Mat grain(scaled.size(), CV_32F);
        // OpenCV's generator is seeded from random, so the grain depends on the caller's source
        // too.
        cv::RNG rng(random.engine());
        rng.fill(grain, cv::RNG::NORMAL, 0.0, noise);
        scaled += grain;
    }
    cv::Mat image;
    // Rounds and clips to 0 to 255, which settles the overshoot from glare and noise before JPEG
    // encoding.
    scaled.convertTo(image, CV_8U);
    if (random.chance(jpegChance * severity)) {
        std::vector<unsigned char> bytes;
        cv::imencode(".jpg", image, bytes, {cv::IMWRITE_JPEG_QUALITY, random.integer(25, 95)});
        image = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    }
    return image;
}

}  // namespace readout::train
