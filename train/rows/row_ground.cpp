#include "row_ground.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace readout::train {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double maxTurn = 25.0;  // degrees between the ramp and the row
constexpr double margin = 6.0;    // grey levels kept from black and white

}  // namespace

void shadeGroundAcross(cv::Mat& canvas, double windowLevel, double inkLevel, RandomSource& random) {
    const double range = std::abs(inkLevel - windowLevel) * random.uniform(1.5, 4.0);
    const double turn = random.uniform(-maxTurn, maxTurn) * pi / 180.0;
    const double ux = std::cos(turn) * (random.chance(0.5) ? 1.0 : -1.0), uy = std::sin(turn);
    const double bend = random.uniform(0.6, 1.6);  // a ramp that steepens or flattens along the row
    // Where along the ramp the row's own levels fall, kept so that the whole ramp stays within 0-255.
    const double low = std::clamp(std::min(windowLevel, inkLevel) - margin, 0.0, range);
    const double high = std::clamp(255.0 - margin - std::max(windowLevel, inkLevel), 0.0, range);
    const double share = std::min(std::max(random.uniform(0.0, 1.0), 1.0 - high / range), low / range);
    const double from = std::min(0.0, ux * canvas.cols) + std::min(0.0, uy * canvas.rows);
    const double span = std::max(1.0, std::abs(ux) * canvas.cols + std::abs(uy) * canvas.rows);
    std::vector<float> ramp(static_cast<size_t>(std::ceil(span)) + 1);
    for (size_t d = 0; d < ramp.size(); ++d) {
        ramp[d] = static_cast<float>(range * (std::pow(std::min(1.0, d / span), bend) - share));
    }
    for (int y = 0; y < canvas.rows; ++y) {
        float* row = canvas.ptr<float>(y);
        for (int x = 0; x < canvas.cols; ++x) {
            row[x] += ramp[static_cast<size_t>(std::clamp(x * ux + y * uy - from, 0.0, span) + 0.5)];
        }
    }
}

}  // namespace readout::train
