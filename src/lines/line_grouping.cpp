#include "lines/line_grouping.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// A box lines up with a candidate only when their heights differ by less than heightTolerance of the candidate's
// height and their tops by less than topTolerance of it. So the accepted candidates are filed by height, then by
// top: a box looks only at the heights near its own and, in each, only at the tops near its own. Which candidate
// it lines up with does not matter, only whether one does.
struct HeightGroup {
    int height;
    size_t begin;  // candidates[begin] to candidates[end - 1], by top
    size_t end;
};

struct CandidateFiling {
    std::vector<CandidateBox> candidates;
    std::vector<HeightGroup> groups;  // by height
};

CandidateFiling fileByHeight(const std::vector<CandidateBox>& acceptedCandidates) {
    CandidateFiling f;
    // Unaccepted candidates, and those of no height, line up with nothing.
    for (const CandidateBox& candidate : acceptedCandidates)
        if (candidate.accepted && candidate.height > 0) f.candidates.push_back(candidate);
    std::sort(f.candidates.begin(), f.candidates.end(), [](const CandidateBox& a, const CandidateBox& b) {
        return a.height != b.height ? a.height < b.height : a.y < b.y;
    });
    for (size_t k = 0; k < f.candidates.size(); ++k) {
        if (f.groups.empty() || f.groups.back().height != f.candidates[k].height)
            f.groups.push_back({f.candidates[k].height, k, k});
        f.groups.back().end = k + 1;
    }
    return f;
}

// Generous bounds of the candidate heights q that the height h can line up with, and of the distance of the tops
// for a candidate of height q: the exact test decides.
int64_t lowestCandidateHeight(int h) { return static_cast<int64_t>(h / (1.0 + heightTolerance)) - 1; }
int64_t highestCandidateHeight(int h) { return static_cast<int64_t>(h / (1.0 - heightTolerance)) + 1; }
int64_t largestTopDistance(int q) { return static_cast<int64_t>(topTolerance * q) + 1; }

bool linesUpWithAny(const cv::Rect& p, const CandidateFiling& f) {
    auto group = std::lower_bound(f.groups.begin(), f.groups.end(), lowestCandidateHeight(p.height),
                                  [](const HeightGroup& g, int64_t h) { return g.height < h; });
    for (; group != f.groups.end() && group->height <= highestCandidateHeight(p.height); ++group) {
        const int64_t reach = largestTopDistance(group->height);
        const auto end = f.candidates.begin() + static_cast<std::ptrdiff_t>(group->end);
        auto candidate = std::lower_bound(f.candidates.begin() + static_cast<std::ptrdiff_t>(group->begin), end,
                                          int64_t{p.y} - reach,
                                          [](const CandidateBox& c, int64_t y) { return c.y < y; });
        for (; candidate != end && candidate->y <= int64_t{p.y} + reach; ++candidate)
            if (linesUpWith(p, *candidate)) return true;
    }
    return false;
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
    const CandidateFiling filing = fileByHeight(acceptedCandidates);
    std::vector<CandidateBox> pool;
    for (const ContourBox& box : boxes)
        if (linesUpWithAny(box.rect, filing)) pool.push_back(candidateFromRect(box.rect, false));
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
