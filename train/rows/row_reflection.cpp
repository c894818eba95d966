#include "row_reflection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace readout::train {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double reflectionChance = 0.15;
constexpr double bandChance = 0.6;  // a band rather than a gradient
constexpr double maxStrength = 0.6; // of the way to white at the reflection's brightest
constexpr double wholeGlassChance = 0.3;            // the room fills the whole row rather than a pane of it
constexpr double minRoomStrength = 0.3, maxRoomStrength = 0.7;  // the digits keep 30 % of their contrast at least
constexpr double minLight = 0.15;                   // of the room's brightest, its darkest shapes
constexpr int subpixelBits = 4;
constexpr double subpixelScale = 1 << subpixelBits;

// Shapes of light: coarse cells of brightness, scaled up smooth; as wide as a digit or a few.
cv::Mat roomLight(cv::Size size, RandomSource& random) {
    cv::Mat cells(random.integer(2, 4), std::max(2, random.integer(2, 3) * size.width / std::max(1, size.height)), CV_32F);
    for (int y = 0; y < cells.rows; ++y) {
        for (int x = 0; x < cells.cols; ++x) cells.at<float>(y, x) = static_cast<float>(random.uniform(minLight, 1.0));
    }
    cv::Mat light;
    cv::resize(cells, light, size, 0, 0, cv::INTER_CUBIC);
    return cv::min(cv::max(light, 0.0), 1.0);
}

// Where the room shows: the whole glass, or a pane between two slanted edges (one of them may lie beyond the row),
// its edges sharp or soft. 1 inside, 0 outside.
cv::Mat roomPane(cv::Size size, RandomSource& random) {
    if (random.chance(wholeGlassChance)) return cv::Mat(size, CV_32F, cv::Scalar(1.0));
    const double w = size.width, h = size.height;
    const double left = random.uniform(-0.5 * w, 0.8 * w);
    const double right = left + random.uniform(0.15, 1.2) * w;
    const double lean = random.uniform(-1.0, 1.0) * h;  // the edges' shift from top to bottom
    const std::vector<cv::Point> quad = {
        cv::Point(cvRound(left * subpixelScale), 0), cv::Point(cvRound(right * subpixelScale), 0),
        cv::Point(cvRound((right + lean) * subpixelScale), cvRound(h * subpixelScale)),
        cv::Point(cvRound((left + lean) * subpixelScale), cvRound(h * subpixelScale))};
    cv::Mat pane = cv::Mat::zeros(size, CV_8U);
    cv::fillPoly(pane, std::vector<std::vector<cv::Point>>{quad}, cv::Scalar(255), cv::LINE_AA, subpixelBits);
    cv::Mat soft;
    pane.convertTo(soft, CV_32F, 1.0 / 255.0);
    if (random.chance(0.6)) cv::GaussianBlur(soft, soft, cv::Size(0, 0), random.uniform(0.5, 0.3 * h));
    return soft;
}

}  // namespace

bool reflectOnGlass(cv::Mat& canvas, RandomSource& random) {
    if (!random.chance(reflectionChance)) return false;
    const double angle = random.uniform(0, pi);
    const double nx = std::cos(angle), ny = std::sin(angle);
    // Distances along the normal span at most the canvas's width plus its height: one table of the profile.
    const double from = std::min(0.0, nx * canvas.cols) + std::min(0.0, ny * canvas.rows);
    const int span = static_cast<int>(std::ceil(std::abs(nx) * canvas.cols + std::abs(ny) * canvas.rows)) + 1;
    const double centre = random.uniform(0.0, span);
    const double width = std::max(2.0, span * random.uniform(0.05, 0.35));
    const double strength = random.uniform(0.15, maxStrength);
    const bool band = random.chance(bandChance);
    std::vector<float> profile(static_cast<size_t>(span) + 1);
    for (int d = 0; d <= span; ++d) {
        const double t = (d - centre) / width;
        const double shape = band ? std::exp(-0.5 * t * t) : std::clamp(0.5 + t, 0.0, 1.0);
        profile[static_cast<size_t>(d)] = static_cast<float>(strength * shape);
    }
    for (int y = 0; y < canvas.rows; ++y) {
        float* row = canvas.ptr<float>(y);
        for (int x = 0; x < canvas.cols; ++x) {
            const int d = std::clamp(static_cast<int>(x * nx + y * ny - from + 0.5), 0, span);
            row[x] += profile[static_cast<size_t>(d)] * (255.0f - row[x]);
        }
    }
    return true;
}

bool reflectTheRoom(cv::Mat& canvas, RandomSource& random, double chance) {
    if (canvas.empty() || !random.chance(chance)) return false;
    const double strength = random.uniform(minRoomStrength, maxRoomStrength);
    cv::Mat light = roomLight(canvas.size(), random).mul(roomPane(canvas.size(), random)) * strength;
    cv::Mat towardWhite = cv::Scalar(255.0) - canvas;
    canvas += towardWhite.mul(light);
    return true;
}

}  // namespace readout::train
