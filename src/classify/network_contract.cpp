#include "classify/network_contract.h"

#include <vector>

#include "classify/classify_image.h"

namespace readout {

namespace {

constexpr int minClasses = firstRejectClass;  // 0-9, the point, and at least one "no character"

// A blank input and a bright bar shaped like a 1: an output that is not a number on either would read every
// image as a row of the same class.
std::vector<cv::Mat> probes() {
    cv::Mat blank(24, 24, CV_8UC1, cv::Scalar(0));
    cv::Mat bar = blank.clone();
    bar(cv::Rect(10, 3, 4, 18)).setTo(255);
    return {blank, bar};
}

bool classifies(const cv::Mat& output) {
    return output.dims == 2 && output.type() == CV_32F && output.rows == 1 && output.cols >= minClasses &&
           cv::checkRange(output);
}

}  // namespace

bool meetsNetworkContract(cv::dnn::Net& net) {
    if (net.empty()) return false;
    try {
        for (const cv::Mat& probe : probes()) {
            if (!classifies(networkOutput(probe, net))) return false;
        }
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

}  // namespace readout
