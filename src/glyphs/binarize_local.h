#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace readout {

// Niblack's local threshold over a square window of half-size trunc(0.3 x the longer side), clipped to the image:
// a pixel becomes 255 when it is at least trunc(mean + 0.2 x deviation) of its window, 0 otherwise. The mean is
// the integer mean; the deviation is summed in single precision, row by row and column by column. With an
// allowance, the squared deviations summed in order are taken from it, as many as each band's undecided columns
// span times its window (columns summed apart from each other count 8 times, as they cost): when a band would
// need more than is left, the result is an empty matrix.
cv::Mat binarizeLocal(const cv::Mat& gray, int64_t* termsLeft = nullptr);

// The window half-size of an image of the given size.
int windowRadius(int cols, int rows);

// The largest window for which the error of its single-precision deviation sum is bounded: up to it,
// gamma(count - 1) = (count - 1) u / (1 - (count - 1) u) with u = 2^-24 stays below one half.
constexpr int64_t largestBoundedCount = (int64_t{1} << 24) / 3 + 1;

// Exact sums of one window. The deviations are d = p - mean and their squares t are taken in window order, rows
// top to bottom and each row left to right; partialSums adds up the running totals t_1, t_1 + t_2, ..., of which
// the last is squares. partialSums is only filled in up to largestBoundedCount pixels.
struct WindowSums {
    int64_t count = 0;
    int64_t sum = 0;
    int mean = 0;  // floor of sum / count
    int64_t squares = 0;
    int64_t partialSums = 0;
};

// A bound on the distance between the single-precision sum of a window's squared deviations in window order and
// their exact sum; 0 when the two must agree, infinity when no bound is known.
double deviationSumErrorBound(const WindowSums& window);

// The ordered single-precision sums of squared deviations of the windows of rows y0 to y1 - 1 and half-size r,
// means[x] the mean of column x's window, as the threshold takes them: for the columns first to last - 1 into
// sums[first] to sums[last - 1], or for the listed columns into sums[x] of each.
void orderedSquareSumsAcross(const cv::Mat& gray, const int* means, int y0, int y1, int r, int first, int last,
                             float* sums);
void orderedSquareSumsAt(const cv::Mat& gray, const int* means, int y0, int y1, int r, const std::vector<int>& columns,
                         float* sums);

// The sums of a band of rows top to bottom - 1, column by column, with running totals across the columns, so
// that every window of those rows gets its WindowSums at once. A band only moves down: the rows that it enters
// are added to the columns and those that it leaves taken off, so the memory is a few numbers per column.
class BandSums {
public:
    explicit BandSums(const cv::Mat& gray);

    // Neither edge may move up.
    void moveTo(int top, int bottom);
    // Columns x0 to x1 - 1 of the band's rows.
    WindowSums window(int x0, int x1) const;

private:
    template <bool entering>
    void updateColumns(int y);

    cv::Mat gray_;
    int top_ = 0;
    int bottom_ = 0;
    // Per column, over the band's rows: the pixels p, their squares, and both weighted by the row y.
    std::vector<uint64_t> columnValues_, columnSquares_, columnRowValues_, columnRowSquares_;
    // Running totals across the columns, cols + 1 entries: the above with the row counted from the band's top,
    // and the pixels and their squares weighted by the column x.
    std::vector<uint64_t> values_, squares_, rowValues_, rowSquares_, columnWeightedValues_, columnWeightedSquares_;
};

}  // namespace readout
