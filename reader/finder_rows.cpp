/*
 * Turns the finder's boxes into level cuts: each box gets its margins, is laid level and is cut
 * from the photo, and empty cuts are skipped.
 */
#include "finder_rows.h"

#include "cut_row.h"
#include "cut_window.h"
#include "row_finder.h"
#include "window_rows.h"

namespace readout::reader {

bool rowShaped(cv::Size image) { return image.width >= rowShapedAspect * image.height; }

std::vector<Row> finderRows(const cv::Mat& grey, cv::dnn::Net& finder) {
    std::vector<Row> rows;
    if (rowShaped(grey.size())) return rows;
    for (const FoundRow& found : findRows(grey, finder)) {
        cv::RotatedRect box = found.box;
        // Taken before the box grows, since both margins and the row's recorded height refer to
        // it: 20 adds 60 along and 10 across.
        const float height = box.size.height;
        box.size.width += 2 * static_cast<float>(foundMarginAlong) * height;
        box.size.height += 2 * static_cast<float>(foundMarginAcross) * height;
        box = scan::lying(box);
        const cv::Mat cut = cutRow(grey, box);
        if (cut.empty()) continue;
        rows.push_back({cut, cornersOf(box), found.score, height});
    }
    return rows;
}

}  // namespace readout::reader
