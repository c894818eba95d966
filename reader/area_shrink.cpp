#include "area_shrink.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace readout::reader {

cv::Mat areaShrunk(const cv::Mat& grey, cv::Size size) {
    const bool wholeFactor = grey.cols % size.width == 0 && grey.rows % size.height == 0 &&
                             grey.cols / size.width == grey.rows / size.height;
    const int first = std::min({maxFirstShrink, grey.cols / size.width, grey.rows / size.height});
    cv::Mat shrunk;
    if (wholeFactor || first < 2 || static_cast<double>(grey.total()) < fastShrinkPixels) {
        cv::resize(grey, shrunk, size, 0, 0, cv::INTER_AREA);
        return shrunk;
    }
    const cv::Mat blocks = grey(cv::Rect(0, 0, grey.cols / first * first, grey.rows / first * first));
    cv::Mat reduced;
    cv::resize(blocks, reduced, cv::Size(blocks.cols / first, blocks.rows / first), 0, 0, cv::INTER_AREA);
    // The rows and columns short of a block come back as a copy of the last block, so that the second step can
    // keep the photo's own scale: each output pixel averages the same area as in one step.
    cv::copyMakeBorder(reduced, reduced, 0, 1, 0, 1, cv::BORDER_REPLICATE);
    const double fx = static_cast<double>(size.width) * first / grey.cols;
    const double fy = static_cast<double>(size.height) * first / grey.rows;
    cv::resize(reduced, shrunk, cv::Size(), fx, fy, cv::INTER_AREA);
    return shrunk(cv::Rect(cv::Point(0, 0), size)).clone();
}

}  // namespace readout::reader
