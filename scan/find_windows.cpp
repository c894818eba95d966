/*
 * Proposes regions of a photo that may hold a display. It searches a reduced copy with
 * patchWindows and bandWindows, merges both by score, maps each rectangle back to photo pixels and
 * keeps it unless overlap finds it too close to one already kept.
 */
#include "find_windows.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "band_windows.h"
#include "patch_windows.h"
#include "scaled_size.h"

namespace readout::scan {

namespace {

constexpr int reducedSide = 640;     // the longest side of the copy the windows are looked for in
constexpr double maxOverlap = 0.6;   // intersection over union of bounding boxes

// Two 10 by 10 boxes shifted by 2 share 80 of 120, 0.67, and count as repeats; shifted by 3 they
// share 70 of 130, 0.54, and do not.
double overlap(const cv::RotatedRect& a, const cv::RotatedRect& b) {
    const cv::Rect2f boxA = a.boundingRect2f();
    const cv::Rect2f boxB = b.boundingRect2f();
    const double shared = (boxA & boxB).area();
    return shared / (boxA.area() + boxB.area() - shared);
}

}  // namespace

std::vector<Window> findWindows(const cv::Mat& gray, int maxWindows) {
    std::vector<Window> windows;
    const cv::Point2f centre(gray.cols / 2.0f, gray.rows / 2.0f);
    windows.push_back({cv::RotatedRect(centre, cv::Size2f(gray.cols, gray.rows), 0.0f), "image", 0.0});

    const double scale = std::min(1.0, static_cast<double>(reducedSide) / std::max(gray.cols, gray.rows));
    if (!keepsBothSides(gray.size(), scale, scale)) return windows;  // too thin to hold a display but itself
    cv::Mat reduced;
    cv::resize(gray, reduced, cv::Size(), scale, scale, cv::INTER_AREA);
    std::vector<Window> found = patchWindows(reduced);
    for (Window& band : bandWindows(reduced)) found.push_back(band);
    // Stable, so equal scores keep patches before bands.
    std::stable_sort(found.begin(), found.end(), [](const Window& a, const Window& b) { return a.score > b.score; });

    for (Window window : found) {
        if (static_cast<int>(windows.size()) >= maxWindows) break;
        // Both axes were scaled by the same factor, so the angle needs no change.
        window.rect.center /= scale;
        window.rect.size.width /= scale;
        window.rect.size.height /= scale;
        const bool repeats = std::any_of(windows.begin(), windows.end(),
                                         [&](const Window& kept) { return overlap(kept.rect, window.rect) > maxOverlap; });
        if (!repeats) windows.push_back(window);
    }
    return windows;
}

}  // namespace readout::scan
