/*
 * Cuts a rectangle's row level, capping the scale at 1 so that low rows are never enlarged.
 */
#include "cut_row.h"

#include <algorithm>

#include "cut_window.h"

namespace readout::reader {

cv::Mat cutRow(const cv::Mat& grey, const cv::RotatedRect& rect) {
    const cv::RotatedRect level = scan::lying(rect);
    return scan::cutLevelled(grey, level, std::min(1.0, maxCutHeight / level.size.height));
}

}  // namespace readout::reader
