#include "image_row.h"

namespace readout::reader {

std::vector<Row> imageAsRow(const cv::Mat& grey) {
    const float w = static_cast<float>(grey.cols), h = static_cast<float>(grey.rows);
    return {{grey, {cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h), cv::Point2f(0, h)}}};
}

}  // namespace readout::reader
