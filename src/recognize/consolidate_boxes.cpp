#include "recognize/consolidate_boxes.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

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

// Only rectangles that share a column can overlap, so a sweep over the rectangles in order of x finds every
// pair worth testing; each pair is asked once, earlier index first.
std::vector<std::vector<int>> joinedPairs(const std::vector<cv::Rect>& rects) {
    const int n = static_cast<int>(rects.size());
    std::vector<int> byX(n);
    std::iota(byX.begin(), byX.end(), 0);
    std::stable_sort(byX.begin(), byX.end(), [&](int a, int b) { return rects[a].x < rects[b].x; });

    std::vector<std::vector<int>> joined(n);
    for (int s = 0; s < n; ++s) {
        const int i = byX[s];
        const int right = rects[i].x + rects[i].width;
        for (int t = s + 1; t < n && rects[byX[t]].x < right; ++t) {
            const int j = byX[t];
            const int earlier = std::min(i, j);
            const int later = std::max(i, j);
            if (mergeable(rects[earlier], rects[later])) {
                joined[earlier].push_back(later);
                joined[later].push_back(earlier);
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
