/*
 * Measures how far digit strokes lean and shears them upright. estimateSlant tries whole-degree
 * angles on an ink mask and keeps the one with the sharpest column sums; shearUpright applies an
 * angle with the same sign and the same pivot at half the height.
 */
#include "slant.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace readout::scan {

namespace {

constexpr double maxSlantDegrees = 20.0;
constexpr double slantStepDegrees = 1.0;
constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;

// Sum of squared column sums after shifting each row by (row - centre) * tan(slant): peaks when strokes align.
double projectionSharpness(const std::vector<std::vector<int>>& inkColumnsByRow, int columns, double slant) {
    const double shift = std::tan(slant * degreesToRadians);
    const double centre = inkColumnsByRow.size() / 2.0;
    // At 20 degrees 40 rows shift by up to 7.3 columns, so the margin is 8 plus 1 for rounding,
    // which keeps each index below inside sums.
    const int margin = static_cast<int>(std::ceil(std::abs(shift) * centre)) + 1;
    std::vector<double> sums(static_cast<size_t>(columns + 2 * margin), 0.0);
    for (size_t y = 0; y < inkColumnsByRow.size(); ++y) {
        const double offset = (static_cast<double>(y) - centre) * shift + margin;
        for (int x : inkColumnsByRow[y]) sums[static_cast<size_t>(std::lround(x + offset))] += 1.0;
    }
    double sharpness = 0.0;
    // Squaring rewards gathered ink: 10 pixels in one column give 100, split evenly over two
    // columns 50.
    for (double s : sums) sharpness += s * s;
    return sharpness;
}

}  // namespace

double estimateSlant(const cv::Mat& mask) {
    std::vector<std::vector<int>> inkColumnsByRow(static_cast<size_t>(mask.rows));
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x)
            if (mask.at<uchar>(y, x) != 0) inkColumnsByRow[static_cast<size_t>(y)].push_back(x);

    double bestSlant = 0.0;
    double bestSharpness = projectionSharpness(inkColumnsByRow, mask.cols, 0.0);
    const int steps = static_cast<int>(maxSlantDegrees / slantStepDegrees);
    for (int step = 1; step <= steps; ++step) {
        for (double slant : {step * slantStepDegrees, -step * slantStepDegrees}) {
            const double sharpness = projectionSharpness(inkColumnsByRow, mask.cols, slant);
            // Strictly greater, with 0 measured first and small angles before large: ties go to
            // the smaller slant, and a mask without ink gives 0.
            if (sharpness > bestSharpness) {
                bestSharpness = sharpness;
                bestSlant = slant;
            }
        }
    }
    return bestSlant;
}

cv::Mat shearUpright(const cv::Mat& gray, double slantDegrees, int fill) {
    const double shift = std::tan(slantDegrees * degreesToRadians);
    const double centre = gray.rows / 2.0;
    // 40 rows at 10 degrees shift by up to 3.5 columns, so 4 are added on each side.
    const int margin = static_cast<int>(std::ceil(std::abs(shift) * centre));
    // x' = x + (y - centre) * shift + margin
    const cv::Matx23d shear(1.0, shift, margin - centre * shift, 0.0, 1.0, 0.0);
    cv::Mat upright;
    cv::warpAffine(gray, upright, shear, cv::Size(gray.cols + 2 * margin, gray.rows), cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, cv::Scalar(fill));
    return upright;
}

}  // namespace readout::scan
