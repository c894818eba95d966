/*
 * Turns a folder's row recogniser into a libtorch network and returns it only once its outputs
 * agree with OpenCV's. The OpenCV network is both the source of the weights and the reference.
 * Libtorch's outputs are gathered first over the check widths, then OpenCV runs the same inputs
 * and the largest gap is judged once for all of them.
 */
#include "starting_networks.h"

#include <stdexcept>

#include "export_check.h"
#include "forward_plane.h"
#include "random_source.h"
#include "row_alphabet.h"
#include "row_input.h"
#include "row_recogniser.h"

namespace readout::train {

namespace {

constexpr uint64_t checkStream = 91;
constexpr int recogniserCheckWidths[] = {16, 96, 212};

// The matrix built here only borrows the tensor's memory, so it is cloned before t is released.
cv::Mat torchPlane(const torch::Tensor& out) {
    const torch::Tensor t = out.contiguous();
    std::vector<int> size;
    for (int64_t d : t.sizes()) size.push_back(static_cast<int>(d));
    return cv::Mat(static_cast<int>(size.size()), size.data(), CV_32F, t.data_ptr<float>()).clone();
}

void requireClose(double difference, const std::string& folder) {
    // Written as a negated comparison so that a NaN difference fails as well; a size mismatch
    // arrives as infinity and fails too.
    if (!(difference <= startTolerance))
        throw std::runtime_error(folder + ": the row recogniser loaded into libtorch computes other values than "
                                 "OpenCV (" + std::to_string(difference) + " apart): not a network this trainer made");
}

}  // namespace

RowNet startingRecogniser(const std::string& folder) {
    cv::dnn::Net opencv;
    std::string error;
    if (!reader::loadRowRecogniser(folder, opencv, error)) throw std::runtime_error(error);
    RowNet net;
    try {
        loadRowNetwork(net, opencv);
    } catch (const std::exception& e) {
        // Also a folder of an older make of this recogniser, whose stages were narrower.
        throw std::runtime_error(folder + ": the row recogniser is not of the shape this trainer trains (" + e.what() +
                                 "): adapt from models of this version");
    }
    // Batch normalisation must use its stored statistics here, not those of the single input; the
    // network is also returned in this mode.
    net->eval();
    std::vector<cv::Mat> inputs, expected;
    torch::NoGradGuard noGrad;
    for (int width : recogniserCheckWidths) {
        inputs.push_back(randomCheckInput({width, reader::rowHeight}, mixSeed(checkStream, 0, static_cast<uint64_t>(width))));
        const torch::Tensor x = torch::from_blob(inputs.back().ptr<float>(), {1, 1, reader::rowHeight, width});
        expected.push_back(torchPlane(torch::softmax(net->forward(x), 1)));
    }
    requireClose(largestForwardDifference(inputs, expected,
                                          [&](const cv::Mat& input) { return reader::forwardPlane(input, opencv); }),
                 folder);
    return net;
}

}  // namespace readout::train
