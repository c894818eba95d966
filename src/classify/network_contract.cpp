#include "classify/network_contract.h"

#include "classify/classify_image.h"

namespace readout {

namespace {

constexpr int minClasses = firstRejectClass;  // 0-9, the point, and at least one "no character"

}  // namespace

bool meetsNetworkContract(cv::dnn::Net& net) {
    if (net.empty()) return false;
    try {
        const cv::Mat blank(24, 24, CV_8UC1, cv::Scalar(0));
        const cv::Mat output = networkOutput(blank, net);
        return output.dims == 2 && output.type() == CV_32F && output.rows == 1 && output.cols >= minClasses;
    } catch (const cv::Exception&) {
        return false;
    }
}

}  // namespace readout
