#include "regions/otsu_threshold.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include <opencv2/imgproc.hpp>

namespace readout {

namespace {

constexpr int levelCount = 256;
// Counting into several tables keeps runs of equal pixels from waiting on one counter.
constexpr int partialTables = 8;

}  // namespace

int GreyLevels::darkest() const {
    for (int v = 0; v < levelCount; ++v) {
        if (counts[v] > 0) return v;
    }
    return 0;
}

int GreyLevels::brightest() const {
    for (int v = levelCount - 1; v >= 0; --v) {
        if (counts[v] > 0) return v;
    }
    return 0;
}

GreyLevels greyLevelsOf(const cv::Mat& image) {
    CV_Assert(image.type() == CV_8UC1);
    std::array<std::array<uint32_t, levelCount>, partialTables> partial{};
    for (int y = 0; y < image.rows; ++y) {
        const uchar* row = image.ptr<uchar>(y);
        int x = 0;
        for (; x + partialTables <= image.cols; x += partialTables) {
            uint64_t eight;
            std::memcpy(&eight, row + x, sizeof eight);
            for (int k = 0; k < partialTables; ++k) ++partial[k][(eight >> (8 * k)) & 0xff];
        }
        for (; x < image.cols; ++x) ++partial[0][row[x]];
    }
    GreyLevels levels;
    for (int v = 0; v < levelCount; ++v) {
        uint32_t sum = 0;
        for (const auto& table : partial) sum += table[v];
        levels.counts[v] = static_cast<int>(sum);
    }
    levels.pixels = image.rows * image.cols;
    return levels;
}

// The operations and their order are those of OpenCV's own Otsu search, so the same threshold comes out.
int otsuThreshold(const GreyLevels& levels) {
    const double scale = 1. / levels.pixels;
    double mu = 0;
    for (int i = 0; i < levelCount; ++i) mu += i * static_cast<double>(levels.counts[i]);
    mu *= scale;

    double mu1 = 0, q1 = 0;
    double maxSigma = 0;
    int best = 0;
    for (int i = 0; i < levelCount; ++i) {
        const double p = levels.counts[i] * scale;
        mu1 *= q1;
        q1 += p;
        const double q2 = 1. - q1;
        if (std::min(q1, q2) < FLT_EPSILON || std::max(q1, q2) > 1. - FLT_EPSILON) continue;
        mu1 = (mu1 + i * p) / q1;
        const double mu2 = (mu - q1 * mu1) / q2;
        const double sigma = q1 * q2 * (mu1 - mu2) * (mu1 - mu2);
        if (sigma > maxSigma) {
            maxSigma = sigma;
            best = i;
        }
    }
    return best;
}

cv::Mat otsuBinarize(const cv::Mat& image, const GreyLevels& levels) {
    cv::Mat binary;
    cv::threshold(image, binary, otsuThreshold(levels), 255, cv::THRESH_BINARY);
    return binary;
}

}  // namespace readout
