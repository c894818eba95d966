/*
 * Builds a network whose one layer has zero weights, so that the image has no influence and the
 * bias alone decides.
 */
#include "rejecting_network.h"

#include <vector>

#include "sample.h"

namespace readout::train {

namespace {

// Against scores of 0, e^20 leaves each other class about 2e-9 after the softmax.
constexpr float rejectLogit = 20.0f;

}  // namespace

caffe::Network rejectingNetwork() {
    caffe::Network n;
    n.name = "reject";
    n.layers.push_back(caffe::inputLayer("data", {1, 1, imageSide, imageSide}));
    std::vector<float> bias(classCount, 0.0f);
    bias[noCharacterClass] = rejectLogit;
    n.layers.push_back(caffe::innerProductLayer(
        "fc", "data", "fc", classCount, {{classCount, imagePixels}, std::vector<float>(classCount * imagePixels, 0.0f)},
        {{classCount}, bias}));
    n.layers.push_back(caffe::softmaxLayer("prob", "fc", "prob"));
    return n;
}

}  // namespace readout::train
