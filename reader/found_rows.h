#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace readout::reader {

// A number row the finder sees: a level-or-tilted rectangle in the photo's pixels (its width along the row) and
// the finder's mean score over the row's core.
struct FoundRow {
    cv::RotatedRect box;
    float score = 0;
};

constexpr float coreThreshold = 0.5f;  // a cell's score to count as a row's core
constexpr double maxRowTilt = 30.0;    // degrees: steeper lines through a core are read as level
constexpr size_t minTiltColumns = 3;   // of cells, for a core's tilt to be measured
constexpr double maxHeightFactor = 2.0; // between the height the finder gives and the one its core's thickness implies
constexpr int foundRowLimit = 6;
// Rows stacked closely (a rowing monitor's fields, a pump's sale over its volume) can join into one core much
// thicker than the finder's height for it implies: such a core is split where the finder is surest, its cells
// above the higher threshold, when they fall apart into two cores or more.
constexpr double stackedRowsFactor = 1.5;
constexpr float stackedRowsThreshold = 0.8f;
// Wide gaps between large digits (a pump's 1 beside its 6) can part one row's core into pieces: rows as high
// (within this ratio), turned alike (degrees), on one line (their centres off it by at most this share of the
// taller one's height) and whose ends stand at most this many heights apart are joined into one more row.
constexpr double joinedHeightRatio = 1.5;
constexpr double joinedMaxTurn = 10.0;
constexpr double joinedMaxShift = 0.35;
constexpr double joinedMaxGap = 1.0;

// The rows of the finder's output maps (scores of lying in a row's core, and the log of the row's height in
// cells; CV_32F, one value per cell), each core's cells a row (stacked rows split) and pieces of one row joined
// as well, in the photo's pixels given the finder's scale; best first.
std::vector<FoundRow> rowsOfMaps(const cv::Mat& scores, const cv::Mat& logHeights, double scale);

// The rows best first (by score, ties in their order), at most foundRowLimit of them.
void keepBestRows(std::vector<FoundRow>& rows);

}  // namespace readout::reader
