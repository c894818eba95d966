#include "glyphs/binarize_local.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/arithmetic.h"
#include "common/recognition_budget.h"

namespace readout {

namespace {

constexpr double windowShare = 0.3;
constexpr double deviationWeight = 0.2;

// Single precision holds every integer up to 2^24 exactly.
constexpr int64_t exactFloatLimit = int64_t{1} << 24;
constexpr double unitRoundoff = 1.0 / (int64_t{1} << 24);  // of single precision
// Relative slack on top of the proven bound of the summation error, for the few roundings around it.
constexpr double boundSlack = 1e-6;
// One pixel's ordered sum is a chain of dependent additions; a row of them runs many chains side by side.
constexpr int64_t spanAdvantage = 32;
// What a term summed side by side with far columns costs, in terms summed across a span: each needs a load of its
// own.
constexpr int64_t scatteredColumnCost = 8;

// The deviation as the ordered single-precision sum gives it, from that sum.
float deviationOf(float sum, int64_t count) {
    return static_cast<float>(std::sqrt(static_cast<double>(sum / static_cast<float>(count - 1))));
}

int thresholdOf(float deviation, int mean) {
    return truncateToInt(static_cast<double>(deviation) * deviationWeight + mean);
}

}  // namespace

// The same ordered sums for a few columns far apart: their chains of additions run side by side, each column's
// terms in its own window order. A position outside the image adds +0.0, which leaves a sum that is not negative
// as it is.
__attribute__((target_clones("avx2", "default"))) void orderedSquareSumsAt(const cv::Mat& gray, const int* means,
                                                                           int y0, int y1, int r,
                                                                           const std::vector<int>& columns,
                                                                           float* sums) {
    const int cols = gray.cols;
    const size_t count = columns.size();
    std::vector<float> meanAsFloat(count);
    std::vector<float> partial(count, 0.0f);
    for (size_t i = 0; i < count; ++i) meanAsFloat[i] = static_cast<float>(means[columns[i]]);
    for (int y = y0; y < y1; ++y) {
        const uchar* row = gray.ptr<uchar>(y);
        for (int dx = -r; dx <= r; ++dx) {
            for (size_t i = 0; i < count; ++i) {
                const int x = columns[i] + dx;
                const bool inside = x >= 0 && x < cols;
                const float d = static_cast<float>(row[inside ? x : 0]) - meanAsFloat[i];
                partial[i] += inside ? d * d : 0.0f;
            }
        }
    }
    for (size_t i = 0; i < count; ++i) sums[columns[i]] = partial[i];
}

// The same ordered sums for the pixels first..last-1 of one row at once: the loops run across neighbouring
// pixels, so each pixel still adds its own terms in its window order; a term outside a pixel's clipped window is
// not added. |p - m| <= 255, so each square is exact in single precision.
__attribute__((target_clones("avx2", "default"))) void orderedSquareSumsAcross(const cv::Mat& gray, const int* means,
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

int windowRadius(int cols, int rows) { return truncateToInt(windowShare * std::max(cols, rows)); }

// Let t_j be the terms and P_j their exact running totals. While P_j <= 2^24 every addition is exact. After that,
// addition j rounds Q_(j-1) + t_j <= (1 + u)^(j-2) P_j by at most u times that sum, so the ordered sum Q_n is
// within u (1 + gamma(n - 1)) times the sum of all P_j of P_n. Recursive summation's own bound, gamma(n - 1) P_n,
// holds too; the smaller one serves. Both are at least u P_n, so the roundings of the bound in double precision
// and of the ends P_n -+ bound, relative errors below 2^-50 and 2^-28 of the bound, stay well inside the slack.
double deviationSumErrorBound(const WindowSums& window) {
    if (window.squares <= exactFloatLimit) return 0.0;
    if (window.count > largestBoundedCount) return std::numeric_limits<double>::infinity();
    const double steps = static_cast<double>(window.count - 1) * unitRoundoff;
    const double gamma = steps / (1.0 - steps);
    const double recursive = gamma * static_cast<double>(window.squares);
    const double running = unitRoundoff * (1.0 + gamma) * static_cast<double>(window.partialSums);
    return std::min(recursive, running) * (1.0 + boundSlack);
}

// Every sum here is unsigned and wraps modulo 2^64; a window's numbers are sums, differences and products of them,
// so each comes out exact when its true value lies in 0 to 2^64 - 1, whatever the sums in between. They all do:
// partialSums, the largest, is at most count x squares <= 65025 count^2 < 2^63 up to largestBoundedCount.
BandSums::BandSums(const cv::Mat& gray)
    : gray_(gray),
      columnValues_(gray.cols),
      columnSquares_(gray.cols),
      columnRowValues_(gray.cols),
      columnRowSquares_(gray.cols),
      values_(gray.cols + 1),
      squares_(gray.cols + 1),
      rowValues_(gray.cols + 1),
      rowSquares_(gray.cols + 1),
      columnWeightedValues_(gray.cols + 1),
      columnWeightedSquares_(gray.cols + 1) {}

template <bool entering>
void BandSums::updateColumns(int y) {
    const uchar* row = gray_.ptr<uchar>(y);
    const uint64_t weight = static_cast<uint64_t>(y);
    for (int x = 0; x < gray_.cols; ++x) {
        const uint64_t value = row[x];
        const uint64_t square = value * value;
        if constexpr (entering) {
            columnValues_[x] += value;
            columnSquares_[x] += square;
            columnRowValues_[x] += value * weight;
            columnRowSquares_[x] += square * weight;
        } else {
            columnValues_[x] -= value;
            columnSquares_[x] -= square;
            columnRowValues_[x] -= value * weight;
            columnRowSquares_[x] -= square * weight;
        }
    }
}

void BandSums::moveTo(int top, int bottom) {
    // The rows left behind, then the rows entered; a band that does not meet the last one replaces all of it.
    for (int y = top_; y < std::min(top, bottom_); ++y) updateColumns<false>(y);
    for (int y = std::max(bottom_, top); y < bottom; ++y) updateColumns<true>(y);
    top_ = top;
    bottom_ = bottom;

    const uint64_t origin = static_cast<uint64_t>(top);
    for (int x = 0; x < gray_.cols; ++x) {
        const uint64_t column = static_cast<uint64_t>(x);
        values_[x + 1] = values_[x] + columnValues_[x];
        squares_[x + 1] = squares_[x] + columnSquares_[x];
        rowValues_[x + 1] = rowValues_[x] + columnRowValues_[x] - origin * columnValues_[x];
        rowSquares_[x + 1] = rowSquares_[x] + columnRowSquares_[x] - origin * columnSquares_[x];
        columnWeightedValues_[x + 1] = columnWeightedValues_[x] + column * columnValues_[x];
        columnWeightedSquares_[x + 1] = columnWeightedSquares_[x] + column * columnSquares_[x];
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
    if (window.count > largestBoundedCount) return window;

    // The moments of t about the window's top row and left column: sums of t (a - top) and t (b - x0).
    const uint64_t x0Weight = static_cast<uint64_t>(x0);
    const uint64_t rowOffsets = cols * (rows * (rows - 1) / 2);
    const uint64_t columnOffsets = rows * (cols * (cols - 1) / 2);
    const uint64_t rowValues = rowValues_[x1] - rowValues_[x0];
    const uint64_t rowSquares = rowSquares_[x1] - rowSquares_[x0];
    const uint64_t columnValues = columnWeightedValues_[x1] - columnWeightedValues_[x0] - x0Weight * sum;
    const uint64_t columnSquares = columnWeightedSquares_[x1] - columnWeightedSquares_[x0] - x0Weight * squares;
    const uint64_t rowMoment = rowSquares - 2 * mean * rowValues + mean * mean * rowOffsets;
    const uint64_t columnMoment = columnSquares - 2 * mean * columnValues + mean * mean * columnOffsets;
    // The term of pixel (a, b) is number i = (a - top) cols + (b - x0) + 1 and is part of the totals P_i to P_n.
    window.partialSums = static_cast<int64_t>(count * deviations - cols * rowMoment - columnMoment);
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
    const double bound = deviationSumErrorBound(window);
    if (std::isinf(bound)) {
        column.summable = false;
        return column;
    }
    const double exact = static_cast<double>(window.squares);
    column.low = thresholdOf(deviationOf(static_cast<float>(std::max(exact - bound, 0.0)), window.count), column.mean);
    column.high = thresholdOf(deviationOf(static_cast<float>(exact + bound), window.count), column.mean);
    return column;
}

}  // namespace

// The threshold needs the single-precision sum of squared deviations in the window's order. The exact sum comes
// from the band's running totals. Up to 2^24 every partial sum is exact, so the ordered sum equals it. Above, the
// ordered sum lies within deviationSumErrorBound of it; every later step is monotone, so the threshold lies
// between those that the two ends of that range give, and a pixel at or above the higher or below the lower is
// decided. Only a column with a pixel between the two is summed in order, once for all rows of its band: on a line
// more than about three times as long as it is high every window spans all rows, so the whole line is one band.
cv::Mat binarizeLocal(const cv::Mat& gray, int64_t* termsLeft) {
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
    for (int top = 0; top < rows;) {
        // The rows from top on whose windows span the same rows: they share every column's threshold.
        const int y0 = std::max(top - r, 0);
        const int y1 = std::min(top + r + 1, rows);
        int end = top + 1;
        while (end < rows && std::max(end - r, 0) == y0 && std::min(end + r + 1, rows) == y1) ++end;

        band.moveTo(y0, y1);
        for (int x = 0; x < cols; ++x) {
            columns[x] = columnThreshold(band.window(std::max(x - r, 0), std::min(x + r + 1, cols)));
            means[x] = columns[x].mean;
        }

        // A column needs its ordered sum when a pixel of the band lies within its range of possible thresholds.
        undecided.clear();
        for (int x = 0; x < cols; ++x) {
            const ColumnThreshold& column = columns[x];
            bool decided = column.summable;
            for (int y = top; y < end && decided; ++y) {
                const uchar p = gray.ptr<uchar>(y)[x];
                decided = p >= column.high || p < column.low;
            }
            if (!decided) undecided.push_back(x);
        }

        if (!undecided.empty()) {
            const int first = undecided.front();
            const int last = undecided.back() + 1;
            // Summing a whole span at once pays off unless the undecided columns are few and far apart.
            const bool acrossSpan = static_cast<int64_t>(undecided.size()) * spanAdvantage >= last - first;
            const int64_t summedColumns =
                acrossSpan ? last - first : scatteredColumnCost * static_cast<int64_t>(undecided.size());
            if (termsLeft != nullptr && !spend(*termsLeft, summedColumns * (y1 - y0) * (2 * int64_t{r} + 1)))
                return {};
            if (acrossSpan) {
                orderedSquareSumsAcross(gray, means.data(), y0, y1, r, first, last, sums.data());
            } else {
                orderedSquareSumsAt(gray, means.data(), y0, y1, r, undecided, sums.data());
            }
            for (int x : undecided) {
                const int x0 = std::max(x - r, 0);
                const int x1 = std::min(x + r + 1, cols);
                const int64_t count = static_cast<int64_t>(y1 - y0) * (x1 - x0);
                ColumnThreshold& column = columns[x];
                column.low = column.high = thresholdOf(deviationOf(sums[x], count), column.mean);
                column.summable = true;
            }
        }

        for (int y = top; y < end; ++y) {
            const uchar* input = gray.ptr<uchar>(y);
            uchar* out = output.ptr<uchar>(y);
            for (int x = 0; x < cols; ++x) out[x] = input[x] >= columns[x].high ? 255 : 0;
        }
        top = end;
    }
    return output;
}

}  // namespace readout
