#include "glyphs/binarize_local.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/arithmetic.h"

namespace readout {

namespace {

constexpr double windowShare = 0.3;
constexpr double deviationWeight = 0.2;

}  // namespace

// Summed-area table, widened to 64 bits so that lines of any size sum exactly.
std::vector<int64_t> summedArea(const cv::Mat& gray) {
    const int cols = gray.cols;
    std::vector<int64_t> table(static_cast<size_t>(gray.rows + 1) * (cols + 1), 0);
    for (int y = 0; y < gray.rows; ++y) {
        const uchar* row = gray.ptr<uchar>(y);
        int64_t rowSum = 0;
        for (int x = 0; x < cols; ++x) {
            rowSum += row[x];
            table[static_cast<size_t>(y + 1) * (cols + 1) + x + 1] = table[static_cast<size_t>(y) * (cols + 1) + x + 1] + rowSum;
        }
    }
    return table;
}

int windowRadius(int cols, int rows) { return truncateToInt(windowShare * std::max(cols, rows)); }

cv::Mat binarizeLocal(const cv::Mat& gray) {
    const int cols = gray.cols;
    const int rows = gray.rows;
    const int r = windowRadius(cols, rows);
    cv::Mat output(rows, cols, CV_8UC1, cv::Scalar(255));
    if (r == 0) return output;

    const std::vector<int64_t> table = summedArea(gray);
    const auto at = [&](int y, int x) { return table[static_cast<size_t>(y) * (cols + 1) + x]; };

    // Each pixel's deviation is a single-precision sum in its own window order: rows top to bottom, columns left
    // to right. The loops run over a row of pixels at once, so every pixel still adds its own terms in that order;
    // a term outside a pixel's clipped window is simply not added.
    std::vector<int> mean(cols);
    std::vector<float> meanAsFloat(cols);
    std::vector<float> sum(cols);
    for (int y = 0; y < rows; ++y) {
        const int y0 = std::max(y - r, 0);
        const int y1 = std::min(y + r + 1, rows);
        for (int x = 0; x < cols; ++x) {
            const int x0 = std::max(x - r, 0);
            const int x1 = std::min(x + r + 1, cols);
            const int64_t count = static_cast<int64_t>(y1 - y0) * (x1 - x0);
            const int64_t windowSum = at(y0, x0) - at(y0, x1) - at(y1, x0) + at(y1, x1);
            mean[x] = static_cast<int>(windowSum / count);
            meanAsFloat[x] = static_cast<float>(mean[x]);
        }
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int yy = y0; yy < y1; ++yy) {
            const uchar* source = gray.ptr<uchar>(yy);
            for (int dx = -r; dx <= r; ++dx) {
                const int first = std::max(0, -dx);
                const int last = std::min(cols, cols - dx);
                float* acc = sum.data();
                const float* m = meanAsFloat.data();
                for (int x = first; x < last; ++x) {
                    // |p - m| <= 255, so its square is exact in single precision.
                    const float d = static_cast<float>(source[x + dx]) - m[x];
                    acc[x] += d * d;
                }
            }
        }
        const uchar* input = gray.ptr<uchar>(y);
        uchar* out = output.ptr<uchar>(y);
        for (int x = 0; x < cols; ++x) {
            const int x0 = std::max(x - r, 0);
            const int x1 = std::min(x + r + 1, cols);
            const int64_t count = static_cast<int64_t>(y1 - y0) * (x1 - x0);
            const float deviation =
                static_cast<float>(std::sqrt(static_cast<double>(sum[x] / static_cast<float>(count - 1))));
            const int threshold = truncateToInt(static_cast<double>(deviation) * deviationWeight + mean[x]);
            out[x] = input[x] >= threshold ? 255 : 0;
        }
    }
    return output;
}

}  // namespace readout
