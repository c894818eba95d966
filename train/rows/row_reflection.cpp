#include "row_reflection.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace readout::train {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double reflectionChance = 0.15;
constexpr double bandChance = 0.6;  // a band rather than a gradient
constexpr double maxStrength = 0.6; // of the way to white at the reflection's brightest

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

}  // namespace readout::train
