#pragma once

#include <array>
#include <functional>
#include <vector>

#include <opencv2/core.hpp>

namespace readout::reader {

// A row of the image that may hold a number: its pixels, turned level (and, for a tall row, scaled down), and its
// four corners in the image (top left, top right, bottom right, bottom left as the row reads).
struct Row {
    cv::Mat image;
    std::array<cv::Point2f, 4> corners;
    float score = 1.0f;  // how sure its source is that the row holds a number, 0 to 1
    float textHeight = 0.0f;  // the height of its characters in image pixels; 0 when the source cannot tell
};

// Where rows come from: a function of the decoded grey image. Each source is asked in turn and every row it
// gives is read.
using RowSource = std::function<std::vector<Row>(const cv::Mat& grey)>;

}  // namespace readout::reader
