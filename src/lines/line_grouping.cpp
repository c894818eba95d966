#include "lines/line_grouping.h"

#include <algorithm>
#include <cstdlib>

#include "common/arithmetic.h"

namespace readout {

namespace {

constexpr double topTolerance = 0.12;     // of the candidate's height
constexpr double heightTolerance = 0.24;  // of the candidate's height
constexpr double gapFactor = 1.25;        // of the height of the box that starts the line
constexpr double bandFactor = 0.1;        // of the line's current height

bool linesUpWith(const cv::Rect& p, const CandidateBox& q) {
    return std::abs(p.y - q.y) < topTolerance * q.height && std::abs(p.height - q.height) < heightTolerance * q.height;
}

bool fitsBand(const CandidateBox& line, const CandidateBox& entry) {
    const double band = bandFactor * line.height;
    return line.y - entry.y < band && entry.bottom - line.bottom < band;
}

void join(CandidateBox& line, const CandidateBox& entry) {
    line.x = std::min(line.x, entry.x);
    line.y = std::min(line.y, entry.y);
    line.right = std::max(line.right, entry.right);
    line.bottom = std::max(line.bottom, entry.bottom);
    line.width = line.right - line.x;
    line.height = line.bottom - line.y;
}

}  // namespace

std::vector<CandidateBox> collectLineBoxes(const std::vector<ContourBox>& boxes,
                                           const std::vector<CandidateBox>& acceptedCandidates) {
    std::vector<CandidateBox> pool;
    for (const ContourBox& box : boxes) {
        for (const CandidateBox& candidate : acceptedCandidates) {
            if (candidate.accepted && linesUpWith(box.rect, candidate)) {
                pool.push_back(candidateFromRect(box.rect, false));
                break;
            }
        }
    }
    for (const CandidateBox& candidate : acceptedCandidates) {
        CandidateBox copy = candidate;
        copy.accepted = true;
        pool.push_back(copy);
    }
    return pool;
}

cv::Rect takeNextLine(std::vector<CandidateBox>& lineBoxes) {
    if (lineBoxes.empty()) return cv::Rect(0, 0, 0, 0);
    std::stable_sort(lineBoxes.begin(), lineBoxes.end(),
                     [](const CandidateBox& a, const CandidateBox& b) { return a.x < b.x; });

    int start = -1;
    for (int i = 0; i < static_cast<int>(lineBoxes.size()); ++i) {
        if (lineBoxes[i].accepted && (start < 0 || lineBoxes[i].height > lineBoxes[start].height)) start = i;
    }
    if (start < 0) return cv::Rect(0, 0, 0, 0);

    CandidateBox line = lineBoxes[start];
    const double gapLimit = gapFactor * line.height;
    std::vector<CandidateBox> keep;
    keep.reserve(lineBoxes.size());

    for (int i = start - 1; i >= 0; --i) {
        const CandidateBox& entry = lineBoxes[i];
        if (line.x - entry.right <= gapLimit && fitsBand(line, entry)) {
            join(line, entry);
        } else {
            keep.push_back(entry);
        }
    }
    for (int i = start + 1; i < static_cast<int>(lineBoxes.size()); ++i) {
        const CandidateBox& entry = lineBoxes[i];
        if (entry.x - line.right <= gapLimit && fitsBand(line, entry)) {
            join(line, entry);
        } else {
            keep.push_back(entry);
        }
    }
    lineBoxes = std::move(keep);
    return rectOf(line);
}

std::vector<cv::Rect> takeLinesLargestFirst(std::vector<CandidateBox>& lineBoxes) {
    std::vector<cv::Rect> lines;
    while (!lineBoxes.empty()) {
        const cv::Rect line = takeNextLine(lineBoxes);
        if (line.width <= 0 || line.height <= 0) break;
        lines.push_back(line);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const cv::Rect& a, const cv::Rect& b) { return rectArea(a) > rectArea(b); });
    return lines;
}

}  // namespace readout
