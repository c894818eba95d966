/*
 * Provides the means to check that an exported network computes what the trained one did: load it
 * with OpenCV, make repeatable inputs, and find the largest gap between two sets of outputs. Both
 * comparisons expect an expected entry for every input and return infinity on a size mismatch, so
 * a caller's tolerance test rejects it.
 */
#include "export_check.h"

#include <algorithm>
#include <cmath>

#include "classify/classify_image.h"
#include "random_source.h"

namespace readout::train {

cv::dnn::Net loadWithOpenCV(const caffe::Network& network) {
    // Both parts are passed in memory, so no files are written.
    const std::string description = caffe::describe(network);
    const std::string weights = caffe::encodeWeights(network);
    cv::dnn::Net net = cv::dnn::readNetFromCaffe(description.data(), description.size(), weights.data(), weights.size());
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    return net;
}

cv::Mat imageOf(const Sample& sample) {
    // The matrix borrows the sample's pixels: the sample must outlive it, and the const_cast means
    // that nobody may write through it.
    return cv::Mat(imageSide, imageSide, CV_8U, const_cast<uint8_t*>(sample.pixels.data()));
}

double largestOutputDifference(cv::dnn::Net& net, const std::vector<Sample>& inputs,
                               const std::vector<std::vector<float>>& expected) {
    double largest = 0.0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const cv::Mat output = networkOutput(imageOf(inputs[i]), net);
        if (output.total() != expected[i].size()) return INFINITY;
        for (size_t k = 0; k < expected[i].size(); ++k) {
            largest = std::max(largest, static_cast<double>(std::abs(output.ptr<float>(0)[k] - expected[i][k])));
        }
    }
    return largest;
}

cv::Mat randomCheckInput(const cv::Size& size, uint64_t seed) {
    // The generator is local and the values are filled row by row, so size and seed alone settle
    // the input.
    RandomSource random(seed);
    cv::Mat input(size, CV_32F);
    for (int y = 0; y < input.rows; ++y)
        for (int x = 0; x < input.cols; ++x) input.at<float>(y, x) = static_cast<float>(random.uniform(-2.0, 2.0));
    return input;
}

double largestForwardDifference(const std::vector<cv::Mat>& inputs, const std::vector<cv::Mat>& expected,
                                const std::function<cv::Mat(const cv::Mat&)>& forward) {
    double largest = 0.0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Cloning makes the values continuous, so that outputs of differing dimensions but equal
        // count can be compared as one row each.
        cv::Mat out = forward(inputs[i]).clone();
        const cv::Mat want = expected[i].clone();
        if (out.total() != want.total()) return INFINITY;
        const int count = static_cast<int>(out.total());
        // NORM_INF is the largest absolute difference: gaps of 0.01 and -0.03 give 0.03.
        largest = std::max(largest, cv::norm(cv::Mat(1, count, CV_32F, out.ptr<float>()),
                                             cv::Mat(1, count, CV_32F, const_cast<float*>(want.ptr<float>())),
                                             cv::NORM_INF));
    }
    return largest;
}

}  // namespace readout::train
