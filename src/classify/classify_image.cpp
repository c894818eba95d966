/*
 * Turns an image into a scaled input blob, runs the network on it and picks the most probable
 * class.
 */
#include "classify/classify_image.h"

namespace readout {

namespace {

// The mean is subtracted before scaling, so pixel 0 becomes -1 and 255 becomes 1.
constexpr double blobScale = 0.00784313725490196;  // 1 / 127.5
constexpr double blobMean = 127.5;

}  // namespace

cv::Mat networkOutput(const cv::Mat& image, cv::dnn::Net& net) {
    const cv::Mat blob =
        cv::dnn::blobFromImage(image, blobScale, cv::Size(), cv::Scalar(blobMean, 0, 0, 0), false, true);
    net.setInput(blob, "data");
    return net.forward("prob");
}

ImageClass classifyImage(const cv::Mat& image, cv::dnn::Net& net) {
    const cv::Mat output = networkOutput(image, net);

    cv::Point maxLocation;
    cv::minMaxLoc(output, nullptr, nullptr, nullptr, &maxLocation);
    ImageClass result;
    // The output is one row, so the column is the class.
    result.classIndex = maxLocation.x;
    result.probability = output.ptr<float>(0)[maxLocation.x];
    return result;
}

}  // namespace readout
