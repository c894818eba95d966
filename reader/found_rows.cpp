#include "found_rows.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "finder_input.h"

namespace readout::reader {

namespace {

struct Core {
    std::vector<cv::Point2f> centres;  // of its cells, in finder pixels
    std::vector<float> scores, logHeights;
};

std::vector<Core> coresOf(const cv::Mat& scores, const cv::Mat& logHeights, float threshold) {
    cv::Mat inside = scores > threshold, labels;
    const int count = cv::connectedComponents(inside, labels, 8, CV_32S);
    std::vector<Core> cores(static_cast<size_t>(std::max(0, count - 1)));
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x) {
            const int label = labels.at<int>(y, x);
            if (label == 0) continue;
            Core& core = cores[static_cast<size_t>(label - 1)];
            core.centres.emplace_back((x + 0.5f) * finderStride, (y + 0.5f) * finderStride);
            core.scores.push_back(scores.at<float>(y, x));
            core.logHeights.push_back(logHeights.at<float>(y, x));
        }
    return cores;
}

// The direction of the line through a core's columns (the score-weighted middle of each column of cells), by least
// squares; level when the core spans too few columns to tell or the line is too steep for a row.
cv::Point2f directionOf(const Core& core) {
    std::map<float, std::pair<double, double>> columns;  // x: weight, weighted y
    for (size_t i = 0; i < core.centres.size(); ++i) {
        auto& column = columns[core.centres[i].x];
        column.first += core.scores[i];
        column.second += core.scores[i] * core.centres[i].y;
    }
    if (columns.size() < minTiltColumns) return {1, 0};
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, column] : columns) {
        const double y = column.second / column.first;
        n += 1;
        sx += x;
        sy += y;
        sxx += static_cast<double>(x) * x;
        sxy += x * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double angle = std::atan(slope);
    if (std::abs(angle) > maxRowTilt * CV_PI / 180.0) return {1, 0};
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// The finder's own height for a core's row, in finder pixels: its cells' log heights weighed by their scores.
double finderHeightOf(const Core& core) {
    double weight = 0, logHeight = 0;
    for (size_t i = 0; i < core.centres.size(); ++i) {
        weight += core.scores[i];
        logHeight += core.scores[i] * core.logHeights[i];
    }
    return std::exp(logHeight / weight) * finderStride;
}

// The least and the most of a core's cells' offsets from `from` along `axis` (0 counted in).
std::pair<float, float> extentOf(const Core& core, cv::Point2f from, cv::Point2f axis) {
    float least = 0, most = 0;
    for (const cv::Point2f& c : core.centres) {
        least = std::min(least, (c - from).dot(axis));
        most = std::max(most, (c - from).dot(axis));
    }
    return {least, most};
}

FoundRow rowOf(const Core& core, double scale) {
    double weight = 0;  // the scores' sum weighs the cells
    cv::Point2f centre(0, 0);
    for (size_t i = 0; i < core.centres.size(); ++i) {
        weight += core.scores[i];
        centre += core.centres[i] * core.scores[i];
    }
    centre *= static_cast<float>(1.0 / weight);
    const cv::Point2f along = directionOf(core), across(-along.y, along.x);
    const auto [first, last] = extentOf(core, centre, along);
    const auto [top, bottom] = extentOf(core, centre, across);
    // The core is the middle of its row's height: the height its thickness implies bounds the one the finder gives,
    // which means little away from a core.
    const double implied = (bottom - top + finderStride) / rowCoreHeight;
    const double height = std::clamp(finderHeightOf(core), implied / maxHeightFactor, implied * maxHeightFactor);
    // The core's cells reach half a cell past their centres; the row a quarter of its height past its core.
    const double length = (last - first) + finderStride + 2 * rowCoreEndInset * height;
    const cv::Point2f middle = centre + along * (0.5f * (first + last));
    FoundRow row;
    row.box = cv::RotatedRect(middle * static_cast<float>(1.0 / scale),
                              cv::Size2f(static_cast<float>(length / scale), static_cast<float>(height / scale)),
                              static_cast<float>(std::atan2(along.y, along.x) * 180.0 / CV_PI));
    row.score = static_cast<float>(weight / static_cast<double>(core.scores.size()));
    return row;
}

// Whether a core is thicker (its cells' extent across its line) than stackedRowsFactor times the core of a row as
// high as the finder says.
bool stacked(const Core& core) {
    const cv::Point2f along = directionOf(core), across(-along.y, along.x);
    const auto [top, bottom] = extentOf(core, core.centres[0], across);
    return bottom - top + finderStride > stackedRowsFactor * rowCoreHeight * finderHeightOf(core);
}

// A core's cells above stackedRowsThreshold as cores of their own.
std::vector<Core> surestParts(const Core& core, cv::Size cells) {
    cv::Mat scores = cv::Mat::zeros(cells, CV_32F), logHeights = cv::Mat::zeros(cells, CV_32F);
    for (size_t i = 0; i < core.centres.size(); ++i) {
        const cv::Point cell(static_cast<int>(core.centres[i].x / finderStride),
                             static_cast<int>(core.centres[i].y / finderStride));
        scores.at<float>(cell) = core.scores[i];
        logHeights.at<float>(cell) = core.logHeights[i];
    }
    return coresOf(scores, logHeights, stackedRowsThreshold);
}

// Whether two rows are pieces of one: as high, on one line, and their ends no further apart than a gap between
// digits.
bool piecesOfOneRow(const FoundRow& a, const FoundRow& b) {
    const double ha = a.box.size.height, hb = b.box.size.height, taller = std::max(ha, hb);
    if (taller > joinedHeightRatio * std::min(ha, hb)) return false;
    const double turn = std::abs(std::remainder(a.box.angle - b.box.angle, 180.0));
    if (turn > joinedMaxTurn) return false;
    const double angle = (a.box.size.width >= b.box.size.width ? a.box.angle : b.box.angle) * CV_PI / 180.0;
    const cv::Point2d along(std::cos(angle), std::sin(angle)), across(-along.y, along.x);
    const cv::Point2d apart(b.box.center.x - a.box.center.x, b.box.center.y - a.box.center.y);
    if (std::abs(apart.dot(across)) > joinedMaxShift * taller) return false;
    const double gap = std::abs(apart.dot(along)) - (a.box.size.width + b.box.size.width) / 2;
    return gap <= joinedMaxGap * taller;
}

Core joined(const std::vector<const Core*>& pieces) {
    Core all;
    for (const Core* piece : pieces) {
        all.centres.insert(all.centres.end(), piece->centres.begin(), piece->centres.end());
        all.scores.insert(all.scores.end(), piece->scores.begin(), piece->scores.end());
        all.logHeights.insert(all.logHeights.end(), piece->logHeights.begin(), piece->logHeights.end());
    }
    return all;
}

// The rows that chained pieces of one row make together (rows[i] is cores[i]'s row): the pieces grouped as sets,
// each pointing on to its group's first (a map of dense texture, 576 cores, decodes in 5 ms).
std::vector<FoundRow> joinedPieces(const std::vector<Core>& cores, const std::vector<FoundRow>& rows, double scale) {
    std::vector<size_t> first(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) first[i] = i;
    const auto groupOf = [&](size_t i) {
        while (first[i] != i) i = first[i] = first[first[i]];
        return i;
    };
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (piecesOfOneRow(rows[i], rows[j])) {
                const size_t a = groupOf(i), b = groupOf(j);
                first[std::max(a, b)] = std::min(a, b);
            }
    std::vector<std::vector<const Core*>> groups(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) groups[groupOf(i)].push_back(&cores[i]);
    std::vector<FoundRow> joinedRows;
    for (const std::vector<const Core*>& pieces : groups)
        if (pieces.size() >= 2) joinedRows.push_back(rowOf(joined(pieces), scale));
    return joinedRows;
}

}  // namespace

std::vector<FoundRow> rowsOfMaps(const cv::Mat& scores, const cv::Mat& logHeights, double scale) {
    std::vector<Core> cores;
    for (const Core& core : coresOf(scores, logHeights, coreThreshold)) {
        std::vector<Core> parts = stacked(core) ? surestParts(core, scores.size()) : std::vector<Core>{};
        if (parts.size() < 2) {
            cores.push_back(core);
            continue;
        }
        for (Core& part : parts) cores.push_back(std::move(part));
    }
    std::vector<FoundRow> rows;
    for (const Core& core : cores) rows.push_back(rowOf(core, scale));
    const std::vector<FoundRow> joinedRows = joinedPieces(cores, rows, scale);
    rows.insert(rows.end(), joinedRows.begin(), joinedRows.end());
    keepBestRows(rows);
    return rows;
}

void keepBestRows(std::vector<FoundRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const FoundRow& a, const FoundRow& b) { return a.score > b.score; });
    if (rows.size() > static_cast<size_t>(foundRowLimit)) rows.resize(static_cast<size_t>(foundRowLimit));
}

}  // namespace readout::reader
