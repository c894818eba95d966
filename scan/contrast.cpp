#include "contrast.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace readout::scan {

namespace {

constexpr double flatGround = 220.0;   // where the flattened ground lands
constexpr double inkFraction = 0.01;   // the darkest pixels, which land on 0
constexpr double blurFloor = 1.0;      // keeps the division finite on black

// The values below which the given fractions of a float image's pixels lie: the places they would take in the
// sorted pixels, found without sorting them all.
std::vector<float> valuesAtFractions(const cv::Mat& values, std::initializer_list<double> fractions) {
    std::vector<float> pixels = values.reshape(1, 1);
    std::vector<float> found;
    for (const double fraction : fractions) {
        const auto place = pixels.begin() + std::min(static_cast<int>(fraction * pixels.size()),
                                                     static_cast<int>(pixels.size()) - 1);
        std::nth_element(pixels.begin(), place, pixels.end());
        found.push_back(*place);
    }
    return found;
}

constexpr double claheClipLimit = 2.0;

}  // namespace

cv::Mat divideByBlur(const cv::Mat& gray, double sigma) {
    cv::Mat value, blurred;
    gray.convertTo(value, CV_32F);
    cv::GaussianBlur(value, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    blurred += blurFloor;
    cv::Mat ratio;
    cv::divide(value, blurred, ratio);
    // Stretch so that the ground (the median) lands on flatGround and the darkest ink on 0.
    const std::vector<float> levels = valuesAtFractions(ratio, {0.5, inkFraction});
    const float ground = levels[0];
    const float ink = std::min(levels[1], ground * 0.99f);
    const double scale = flatGround / (ground - ink);
    cv::Mat flat;
    ratio.convertTo(flat, CV_8U, scale, -ink * scale);
    return flat;
}

cv::Mat equalizeLocally(const cv::Mat& gray, int tileSide) {
    const int side = std::max(tileSide, 1);
    const cv::Size tiles(std::max(gray.cols / side, 1), std::max(gray.rows / side, 1));
    cv::Mat equalized;
    cv::createCLAHE(claheClipLimit, tiles)->apply(gray, equalized);
    return equalized;
}

int groundLevel(const cv::Mat& gray) {
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0.0f, 256.0f};
    const float* ranges[] = {range};
    cv::Mat histogram;
    cv::calcHist(&gray, 1, channels, cv::Mat(), histogram, 1, bins, ranges);
    // The median: robust to the ink, which is the minority.
    const double half = gray.total() / 2.0;
    double seen = 0.0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram.at<float>(v);
        if (seen >= half) return v;
    }
    return 255;
}

}  // namespace readout::scan
