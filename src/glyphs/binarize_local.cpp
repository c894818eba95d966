#include "glyphs/binarize_local.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/arithmetic.h"

namespace readout {

namespace {

constexpr double windowShare = 0.3;
constexpr double deviationWeight = 0.2;

// Single precision holds every integer up to 2^24 exactly.
constexpr int64_t exactFloatLimit = int64_t{1} << 24;
constexpr double unitRoundoff = 1.0 / (int64_t{1} << 24);  // of single precision
// Slack on top of the proven bound of the summation error, for the few roundings around it.
constexpr double boundSlack = 1e-6;
// One pixel's ordered sum is a chain of dependent additions; a row of them runs many chains side by side.
constexpr int64_t spanAdvantage = 32;

// The deviation as the ordered single-precision sum gives it, from that sum.
float deviationOf(float sum, int64_t count) {
    return static_cast<float>(std::sqrt(static_cast<double>(sum / static_cast<float>(count - 1))));
}

int thresholdOf(float deviation, int mean) {
    return truncateToInt(static_cast<double>(deviation) * deviationWeight + mean);
}

// The sum itself: each pixel of the window in order, rows top to bottom, columns left to right.
float orderedSquareSum(const cv::Mat& gray, int mean, int y0, int y1, int x0, int x1) {
    float sum = 0.0f;
    for (int y = y0; y < y1; ++y) {
        const uchar* row = gray.ptr<uchar>(y);
        for (int x = x0; x < x1; ++x) {
            const int d = row[x] - mean;
            sum += static_cast<float>(d * d);
        }
    }
    return sum;
}

// The same ordered sums for the pixels first..last-1 of one row at once: the loops run across neighbouring
// pixels, so each pixel still adds its own terms in its window order; a term outside a pixel's clipped window is
// not added. |p - m| <= 255, so each square is exact in single precision.
__attribute__((target_clones("avx2", "default"))) void orderedSquareSums(const cv::Mat& gray, const int* means,
                                                                         int y0, int y1, int r, int first, int last,
                                                                         float* sums) {
    const int cols = gray.cols;
    std::vector<float> meanAsFloat(means + first, means + last);
    std::fill(sums + first, sums + last, 0.0f);
    for (int y = y0; y < y1; ++y) {
        const uchar* row = gray.ptr<uchar>(y);
        for (int dx = -r; dx <= r; ++dx) {
            const int begin = std::max(first, -dx);
            const int end = std::min(last, cols - dx);
            for (int x = begin; x < end; ++x) {
                const float d = static_cast<float>(row[x + dx]) - meanAsFloat[x - first];
                sums[x] += d * d;
            }
        }
    }
}

}  // namespace

int windowRadius(int cols, int rows) { return truncateToInt(windowShare * std::max(cols, rows)); }

// Every sum here is unsigned and wraps modulo 2^64; a window's numbers are sums, differences and products of them,
// so each comes out exact when its true value lies in 0 to 2^64 - 1, whatever the sums in between. They all do:
// squares, the largest, is at most 65025 count.
BandSums::BandSums(const cv::Mat& gray)
    : gray_(gray),
      columnValues_(gray.cols),
      columnSquares_(gray.cols),
      values_(gray.cols + 1),
      squares_(gray.cols + 1) {}

template <bool entering>
void BandSums::updateColumns(int y) {
    const uchar* row = gray_.ptr<uchar>(y);
    for (int x = 0; x < gray_.cols; ++x) {
        const uint64_t value = row[x];
        const uint64_t square = value * value;
        if constexpr (entering) {
            columnValues_[x] += value;
            columnSquares_[x] += square;
        } else {
            columnValues_[x] -= value;
            columnSquares_[x] -= square;
        }
    }
}

void BandSums::moveTo(int top, int bottom) {
    // The rows left behind, then the rows entered; a band that does not meet the last one replaces all of it.
    for (int y = top_; y < std::min(top, bottom_); ++y) updateColumns<false>(y);
    for (int y = std::max(bottom_, top); y < bottom; ++y) updateColumns<true>(y);
    top_ = top;
    bottom_ = bottom;

    for (int x = 0; x < gray_.cols; ++x) {
        values_[x + 1] = values_[x] + columnValues_[x];
        squares_[x + 1] = squares_[x] + columnSquares_[x];
    }
}

WindowSums BandSums::window(int x0, int x1) const {
    const uint64_t rows = static_cast<uint64_t>(bottom_ - top_);
    const uint64_t cols = static_cast<uint64_t>(x1 - x0);
    const uint64_t count = rows * cols;
    const uint64_t sum = values_[x1] - values_[x0];
    const uint64_t squares = squares_[x1] - squares_[x0];
    const uint64_t mean = sum / count;
    // The squared deviations t = p^2 - 2 m p + m^2.
    const uint64_t deviations = squares - 2 * mean * sum + count * mean * mean;
    WindowSums window;
    window.count = static_cast<int64_t>(count);
    window.sum = static_cast<int64_t>(sum);
    window.mean = static_cast<int>(mean);
    window.squares = static_cast<int64_t>(deviations);
    return window;
}

namespace {

// What is known of one column's threshold for the rows of one band: rows whose clipped windows span the same rows
// share every window, mean and sum of a column.
struct ColumnThreshold {
    int mean = 0;
    int low = 0;    // the lowest threshold the ordered sum can give
    int high = 0;   // the highest; equal to low once the threshold is known
    bool summable = true;  // false when no bound applies and only the ordered sum decides
};

ColumnThreshold columnThreshold(const WindowSums& window) {
    ColumnThreshold column;
    column.mean = window.mean;
    const int64_t count = window.count;
    if (window.squares <= exactFloatLimit) {
        column.low = column.high = thresholdOf(deviationOf(static_cast<float>(window.squares), count), column.mean);
        return column;
    }
    const double gamma = (count - 1) * unitRoundoff;
    if (gamma >= 0.5) {
        column.summable = false;
        return column;
    }
    const double bound = gamma / (1.0 - gamma) + boundSlack;
    const double exact = static_cast<double>(window.squares);
    column.low = thresholdOf(deviationOf(static_cast<float>(exact * (1.0 - bound)), count), column.mean);
    column.high = thresholdOf(deviationOf(static_cast<float>(exact * (1.0 + bound)), count), column.mean);
    return column;
}

}  // namespace

// The threshold needs the single-precision sum of squared deviations in the window's order. The exact sum comes
// from the band's running totals. Up to 2^24 every partial sum is exact, so the ordered sum equals it. Above, the
// ordered sum lies within the proven bound of recursive summation, gamma(n - 1) times the exact sum of these
// non-negative terms; every later step is monotone, so the threshold lies between those that the two ends of that
// range give, and a pixel at or above the higher or below the lower is decided. Only a column with a pixel between
// the two is summed in order, once for all rows of its band: on a line more than about three times as long as it
// is high every window spans all rows, so the whole line is one band.
cv::Mat binarizeLocal(const cv::Mat& gray) {
    const int cols = gray.cols;
    const int rows = gray.rows;
    const int r = windowRadius(cols, rows);
    cv::Mat output(rows, cols, CV_8UC1, cv::Scalar(255));
    if (r == 0) return output;

    BandSums band(gray);
    std::vector<ColumnThreshold> columns(cols);
    std::vector<int> means(cols);
    std::vector<int> undecided;
    std::vector<float> sums(cols);
    int bandTop = -1;
    int bandBottom = -1;
    for (int y = 0; y < rows; ++y) {
        const int y0 = std::max(y - r, 0);
        const int y1 = std::min(y + r + 1, rows);
        if (y0 != bandTop || y1 != bandBottom) {
            bandTop = y0;
            bandBottom = y1;
            band.moveTo(y0, y1);
            for (int x = 0; x < cols; ++x) {
                columns[x] = columnThreshold(band.window(std::max(x - r, 0), std::min(x + r + 1, cols)));
                means[x] = columns[x].mean;
            }
        }

        const uchar* input = gray.ptr<uchar>(y);
        undecided.clear();
        for (int x = 0; x < cols; ++x) {
            const ColumnThreshold& column = columns[x];
            // Decided when the pixel lies on one side of the whole range of possible thresholds.
            if (column.summable && (input[x] >= column.high || input[x] < column.low)) continue;
            undecided.push_back(x);
        }

        if (!undecided.empty()) {
            const int first = undecided.front();
            const int last = undecided.back() + 1;
            // Summing a whole span at once pays off unless the undecided columns are few and far apart.
            const bool acrossSpan = static_cast<int64_t>(undecided.size()) * spanAdvantage >= last - first;
            if (acrossSpan) orderedSquareSums(gray, means.data(), y0, y1, r, first, last, sums.data());
            for (int x : undecided) {
                const int x0 = std::max(x - r, 0);
                const int x1 = std::min(x + r + 1, cols);
                const int64_t count = static_cast<int64_t>(y1 - y0) * (x1 - x0);
                const float sum = acrossSpan ? sums[x] : orderedSquareSum(gray, means[x], y0, y1, x0, x1);
                ColumnThreshold& column = columns[x];
                column.low = column.high = thresholdOf(deviationOf(sum, count), column.mean);
                column.summable = true;
            }
        }

        uchar* out = output.ptr<uchar>(y);
        for (int x = 0; x < cols; ++x) out[x] = input[x] >= columns[x].high ? 255 : 0;
    }
    return output;
}

}  // namespace readout
