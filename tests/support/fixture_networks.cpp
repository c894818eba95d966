#include "support/fixture_networks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace readout::testing {

namespace {

constexpr int inputSide = 24;
constexpr int inputSize = inputSide * inputSide;
constexpr float confident = 20.0f;  // a logit lead that makes the softmax close to 1
constexpr float bandSteepness = 500.0f;  // a lead of about 20 half a white column away from a band's bound

// data (1x1x24x24) -> fc (linear over the flattened input) -> softmax "prob"
caffe::Network linearNetwork(const std::string& name, std::vector<float> weights, std::vector<float> bias,
                             int classes = fixtureClasses) {
    caffe::Network network;
    network.name = name;
    network.layers.push_back(caffe::inputLayer("data", {1, 1, inputSide, inputSide}));
    network.layers.push_back(caffe::innerProductLayer("fc", "data", "fc", classes,
                                                      {{classes, inputSize}, std::move(weights)},
                                                      {{classes}, std::move(bias)}));
    network.layers.push_back(caffe::softmaxLayer("prob", "fc", "prob"));
    return network;
}

}  // namespace

caffe::Network constantNetwork(int classIndex) {
    std::vector<float> bias(fixtureClasses, 0.0f);
    bias.at(classIndex) = confident;
    return linearNetwork("constant", std::vector<float>(fixtureClasses * inputSize, 0.0f), bias);
}

caffe::Network pixelNetwork(int row, int column, int brightClass, int darkClass) {
    std::vector<float> weights(fixtureClasses * inputSize, 0.0f);
    const int pixel = row * inputSide + column;
    // The input is (v - 127.5) / 127.5: positive for bright pixels, negative for dark ones.
    weights.at(brightClass * inputSize + pixel) = confident;
    weights.at(darkClass * inputSize + pixel) = -confident;
    std::vector<float> bias(fixtureClasses, -confident);
    bias.at(brightClass) = 0.0f;
    bias.at(darkClass) = 0.0f;
    return linearNetwork("pixel", weights, bias);
}

caffe::Network meanNetwork(double threshold, int brightClass, int darkClass) {
    std::vector<float> weights(fixtureClasses * inputSize, 0.0f);
    const float perPixel = 100.0f / inputSize;
    for (int p = 0; p < inputSize; ++p) {
        weights.at(brightClass * inputSize + p) = perPixel;
        weights.at(darkClass * inputSize + p) = -perPixel;
    }
    const float level = static_cast<float>((threshold - 127.5) / 127.5) * 100.0f;
    std::vector<float> bias(fixtureClasses, -1000.0f);
    bias.at(brightClass) = -level;
    bias.at(darkClass) = level;
    return linearNetwork("mean", weights, bias);
}

caffe::Network bandNetwork(const std::vector<double>& bounds, const std::vector<int>& classes) {
    if (classes.size() != bounds.size() + 1) throw std::invalid_argument("one class more than bounds");
    const int outputs = std::max(fixtureClasses, *std::max_element(classes.begin(), classes.end()) + 1);
    // With m the mean of the network input, band k has the logit bandSteepness x (k m - sum of the first k bounds):
    // each band's logit exceeds its neighbours' exactly between its two bounds.
    std::vector<float> weights(static_cast<size_t>(outputs) * inputSize, 0.0f);
    std::vector<float> bias(outputs, -1.0e5f);
    double boundSum = 0.0;
    for (size_t k = 0; k < classes.size(); ++k) {
        if (k > 0) boundSum += bounds[k - 1] / 127.5 - 1.0;
        const float perPixel = bandSteepness * static_cast<float>(k) / inputSize;
        for (int p = 0; p < inputSize; ++p) weights.at(classes[k] * inputSize + p) = perPixel;
        bias.at(classes[k]) = -bandSteepness * static_cast<float>(boundSum);
    }
    return linearNetwork("band", weights, bias, outputs);
}

caffe::Network glyphColumnNetwork(int column, int readClass) {
    // Padding columns are 0 in both images of an entry; in a glyph column one of the two images is brighter than
    // mid-grey, and the classifier takes the image that shows a character.
    return pixelNetwork(inputSide / 2, column, readClass, firstRejectFixtureClass);
}

caffe::Network contrastNetwork(cv::Point first, cv::Point second, int readClass) {
    std::vector<float> weights(fixtureClasses * inputSize, 0.0f);
    // readClass's logit is confident x (second - first): 2 x confident when the second pixel is white and the first
    // black, 0 when they are alike. The reject class's logit is confident; every other class stays far below.
    weights.at(readClass * inputSize + second.y * inputSide + second.x) = confident;
    weights.at(readClass * inputSize + first.y * inputSide + first.x) = -confident;
    std::vector<float> bias(fixtureClasses, -4.0f * confident);
    bias.at(readClass) = 0.0f;
    bias.at(firstRejectFixtureClass) = confident;
    return linearNetwork("contrast", weights, bias);
}

caffe::Network readingNetwork(cv::Point pixel, Reading bright, Reading dark, int classes) {
    // Logits log(p) give exactly the probabilities p after the softmax. The input x of the pixel is +1 for white
    // and -1 for black, so the logit w x + b with w = (bright - dark) / 2, b = (bright + dark) / 2 is each reading's.
    const auto logits = [classes](const Reading& reading) {
        std::vector<double> values(classes, std::log((1.0 - reading.probability) / (classes - 1)));
        values.at(reading.classIndex) = std::log(reading.probability);
        return values;
    };
    const std::vector<double> white = logits(bright);
    const std::vector<double> black = logits(dark);
    std::vector<float> weights(static_cast<size_t>(classes) * inputSize, 0.0f);
    std::vector<float> bias(classes, 0.0f);
    for (int k = 0; k < classes; ++k) {
        weights.at(static_cast<size_t>(k) * inputSize + pixel.y * inputSide + pixel.x) =
            static_cast<float>((white[k] - black[k]) / 2.0);
        bias.at(k) = static_cast<float>((white[k] + black[k]) / 2.0);
    }
    return linearNetwork("reading", weights, bias, classes);
}

cv::dnn::Net loadNetwork(const caffe::Network& network) {
    const std::string description = caffe::describe(network);
    const std::string weights = caffe::encodeWeights(network);
    return cv::dnn::readNetFromCaffe(description.data(), description.size(), weights.data(), weights.size());
}

namespace {

// Removed when the test program ends; an atexit handler registered while this was being built would run after it
// is destroyed and remove nothing.
struct TemporaryRoot {
    std::filesystem::path path;
    TemporaryRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "readout-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~TemporaryRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string temporaryFolder() {
    static const TemporaryRoot root;
    static int counter = 0;
    const std::filesystem::path folder = root.path / std::to_string(counter++);
    std::filesystem::create_directories(folder);
    return folder.string();
}

NetworkFiles writeTemporaryNetwork(const caffe::Network& network, const std::string& name) {
    const std::string folder = temporaryFolder();
    NetworkFiles files{folder + "/" + name + ".prototxt", folder + "/" + name + ".caffemodel"};
    caffe::writeNetwork(network, files.prototxt, files.weights);
    return files;
}

}  // namespace readout::testing
