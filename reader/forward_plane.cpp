/*
 * Runs a network once on a single plane, copied into a blob of its own.
 */
#include "forward_plane.h"

namespace readout::reader {

cv::Mat forwardPlane(const cv::Mat& plane, cv::dnn::Net& net) {
    const int size[] = {1, 1, plane.rows, plane.cols};
    net.setInput(cv::Mat(4, size, CV_32F, const_cast<float*>(plane.ptr<float>())).clone());
    return net.forward();
}

}  // namespace readout::reader
