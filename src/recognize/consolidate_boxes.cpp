#include "recognize/consolidate_boxes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

#include "common/arithmetic.h"

namespace readout {

namespace {

constexpr double maxAspectRatio = 4.0;
constexpr double wideAspectRatio = 3.0;
constexpr double maxWideShare = 0.1;  // of the region's area, for boxes wider than wideAspectRatio
constexpr double stretchUp = 0.15;    // of y
constexpr double stretchHeight = 0.3;
constexpr double maxOverlapShare = 0.5;
constexpr double heightTolerance = 0.1;  // of the earlier rectangle's height

cv::Rect stretched(const cv::Rect& r) {
    int top = truncateToInt(r.y - r.y * stretchUp);
    if (top <= 0) top = 0;
    const int height = truncateToInt(r.height * stretchHeight + r.height);
    return cv::Rect(r.x, top, r.width, height);
}

bool keepComponent(const ContourBox& box, double regionArea) {
    if (box.aspectRatio > maxAspectRatio) return false;
    if (box.aspectRatio > wideAspectRatio && rectArea(box.rect) / regionArea > maxWideShare) return false;
    return true;
}

// A pair is only joined when its stretched rectangles share a row and a column and its heights are within a tenth
// of each other. So the rectangles are filed by height, then by stretched top, then by x: each rectangle looks only
// at the nearby heights, in them only at the rows its stretched rectangle reaches, and in each row only at the
// stretch of x that can share a column with it.
struct Placed {
    int height;
    int top;  // stretched top
    int x;
    int index;
};

struct Row {
    int top;
    int begin;  // members: placed[begin] to placed[end - 1], by x
    int end;
};

struct HeightGroup {
    int height;
    int stretchedHeight;  // the same for every member
    int widest;
    int rowBegin;  // rows[rowBegin] to rows[rowEnd - 1], by top
    int rowEnd;
};

struct Filing {
    std::vector<Placed> placed;
    std::vector<Row> rows;
    std::vector<HeightGroup> groups;
};

Filing fileByHeight(const std::vector<cv::Rect>& rects) {
    Filing f;
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        const cv::Rect& r = rects[i];
        // Empty rectangles overlap nothing.
        if (r.width > 0 && r.height > 0) f.placed.push_back({r.height, stretched(r).y, r.x, i});
    }
    std::sort(f.placed.begin(), f.placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.height, a.top, a.x, a.index) < std::tie(b.height, b.top, b.x, b.index);
    });
    for (int k = 0; k < static_cast<int>(f.placed.size()); ++k) {
        const Placed& p = f.placed[k];
        const int width = rects[p.index].width;
        if (f.groups.empty() || f.groups.back().height != p.height) {
            const int rowCount = static_cast<int>(f.rows.size());
            f.groups.push_back({p.height, stretched(rects[p.index]).height, width, rowCount, rowCount});
        }
        HeightGroup& group = f.groups.back();
        group.widest = std::max(group.widest, width);
        if (group.rowEnd == group.rowBegin || f.rows.back().top != p.top) {
            f.rows.push_back({p.top, k, k});
            ++group.rowEnd;
        }
        f.rows.back().end = k + 1;
    }
    return f;
}

// Generous bounds of the heights that can be within a tenth of the taller of the two.
int64_t lowestPartnerHeight(int height) { return int64_t{height} - height / 10 - 1; }
int64_t highestPartnerHeight(int height) { return int64_t{height} + height / 9 + 1; }

// The height rule of mergeable, for either of the two as the earlier one.
bool heightsClose(int a, int b) {
    const int difference = std::abs(a - b);
    return a * heightTolerance > difference || b * heightTolerance > difference;
}

}  // namespace

bool mergeable(const cv::Rect& a, const cv::Rect& b) {
    const cv::Rect sa = stretched(a);
    const cv::Rect sb = stretched(b);
    const int overlap = rectArea(sa & sb);
    if (overlap <= 0) return false;
    if (overlap / static_cast<double>(rectArea(sa)) >= maxOverlapShare) return false;
    if (overlap / static_cast<double>(rectArea(sb)) >= maxOverlapShare) return false;
    return a.height * heightTolerance > std::abs(a.height - b.height);
}

std::vector<std::vector<int>> joinedPairs(const std::vector<cv::Rect>& rects) {
    const Filing f = fileByHeight(rects);
    std::vector<std::vector<int>> joined(rects.size());

    for (const Placed& self : f.placed) {
        const int i = self.index;
        const cv::Rect& a = rects[i];
        const cv::Rect sa = stretched(a);
        const int64_t right = int64_t{a.x} + a.width;
        const int64_t bottom = int64_t{sa.y} + sa.height;
        auto group = std::lower_bound(f.groups.begin(), f.groups.end(), lowestPartnerHeight(a.height),
                                      [](const HeightGroup& g, int64_t h) { return g.height < h; });
        for (; group != f.groups.end() && group->height <= highestPartnerHeight(a.height); ++group) {
            if (!heightsClose(a.height, group->height)) continue;
            const int64_t firstTop = int64_t{sa.y} - group->stretchedHeight + 1;
            const int64_t firstX = int64_t{a.x} - group->widest + 1;
            const auto rowsEnd = f.rows.begin() + group->rowEnd;
            auto row = std::lower_bound(f.rows.begin() + group->rowBegin, rowsEnd, firstTop,
                                        [](const Row& r, int64_t top) { return r.top < top; });
            for (; row != rowsEnd && row->top < bottom; ++row) {
                const auto membersEnd = f.placed.begin() + row->end;
                auto member = std::lower_bound(f.placed.begin() + row->begin, membersEnd, firstX,
                                               [](const Placed& p, int64_t x) { return p.x < x; });
                for (; member != membersEnd && member->x < right; ++member) {
                    const int j = member->index;
                    if (j > i && mergeable(a, rects[j])) {  // each pair is asked once, from its earlier member
                        joined[i].push_back(j);
                        joined[j].push_back(i);
                    }
                }
            }
        }
    }
    for (auto& list : joined) std::sort(list.begin(), list.end());
    return joined;
}

std::vector<ContourBox> consolidateBoxes(const std::vector<ContourBox>& components, int cols, int rows) {
    const double regionArea = static_cast<double>(cols * rows);
    std::vector<cv::Rect> rects;
    std::vector<double> areas;
    for (const ContourBox& box : components) {
        if (!keepComponent(box, regionArea)) continue;
        rects.push_back(box.rect);
        areas.push_back(box.area);
    }

    const std::vector<std::vector<int>> joined = joinedPairs(rects);
    const int n = static_cast<int>(rects.size());
    std::vector<bool> visited(n, false);
    std::vector<int> group;  // breadth-first order; doubles as the queue
    std::vector<ContourBox> output;

    for (int first = 0; first < n; ++first) {
        if (visited[first]) continue;
        visited[first] = true;
        group.assign(1, first);
        for (size_t front = 0; front < group.size(); ++front) {
            for (int j : joined[group[front]]) {
                if (visited[j]) continue;
                visited[j] = true;
                group.push_back(j);
            }
        }

        int left = rects[group[0]].x, top = rects[group[0]].y;
        int right = left + rects[group[0]].width, bottom = top + rects[group[0]].height;
        double area = 0.0;
        for (int index : group) {
            const cv::Rect& r = rects[index];
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
            area += areas[index];
        }
        ContourBox box;
        box.rect = cv::Rect(left, top, right - left, bottom - top);
        box.fillRatio = -1.0;
        box.aspectRatio = static_cast<double>(box.rect.width) / static_cast<double>(box.rect.height);
        box.area = area;
        output.push_back(box);
    }
    return output;
}

}  // namespace readout
