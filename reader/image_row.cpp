/*
 * Gives a whole image as rows for the recogniser: the image itself first, then, when it is wide
 * enough, copies squeezed in width only.
 */
#include "image_row.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace readout::reader {

std::vector<Row> imageAsRow(const cv::Mat& grey) {
    const float w = static_cast<float>(grey.cols), h = static_cast<float>(grey.rows);
    std::vector<Row> rows = {{grey, {cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h), cv::Point2f(0, h)}}};
    // An image 400 by 100 is just wide enough and gives rows 400, 240 and 320 wide; 399 by 100
    // gives one row.
    if (grey.cols < narrowedReadAspect * grey.rows) return rows;
    for (const double share : narrowedWidthShares) {
        cv::Mat narrowed;
        cv::resize(grey, narrowed, cv::Size(std::max(1, cvRound(w * share)), grey.rows), 0, 0, cv::INTER_AREA);
        rows.push_back({narrowed, rows[0].corners});
    }
    return rows;
}

}  // namespace readout::reader
