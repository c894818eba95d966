/*
 * Looks for a digit-free cut by drawing random sizes and places until one keeps clear of every
 * digit box, and gives up with an empty image after a fixed number of tries.
 */
#include "background_rows.h"

#include <algorithm>

namespace readout::train {

namespace {

constexpr int tries = 20;
constexpr double minHeightShare = 0.05, maxHeightShare = 0.3;  // of the photo's height
constexpr double minAspect = 1.5, maxAspect = 8.0;
constexpr double boxMargin = 0.3;  // of a digit box's height, kept clear around it

}  // namespace

cv::Mat cutBackgroundRow(const cv::Mat& grey, const std::vector<cv::Rect>& digitBoxes, RandomSource& random) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        const int height = std::max(8, static_cast<int>(grey.rows * random.uniform(minHeightShare, maxHeightShare)));
        const int width = std::min(grey.cols, static_cast<int>(height * random.uniform(minAspect, maxAspect)));
        // The width falls below the height only when the photo's width capped it. A height above
        // the photo's, possible through the minimum of 8, would leave no valid range for the cut's
        // top.
        if (width < height || height > grey.rows) continue;
        const cv::Rect cut(random.integer(0, grey.cols - width), random.integer(0, grey.rows - height), width, height);
        const bool clear = std::none_of(digitBoxes.begin(), digitBoxes.end(), [&](const cv::Rect& box) {
            // A box 40 pixels high keeps 12 pixels clear on each side.
            const int margin = static_cast<int>(boxMargin * box.height);
            const cv::Rect kept(box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin);
            return (kept & cut).area() > 0;
        });
        if (clear) return grey(cut).clone();
    }
    return {};
}

}  // namespace readout::train
