/*
 * Exercises the library's public calls from outside: the sum, the clean-up of decimal points,
 * loading a network and reading an image. Small Caffe networks are built in memory, written to
 * temporary files and loaded through ocrInit. Most tests use one that gives the same class for any
 * glyph, so the text shows how many glyphs were read and which network answered. The loaded
 * network is shared by the whole process, which is why the tests that read images load theirs
 * first.
 */
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "api/decimal_point.h"
#include "readout.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/scenes.h"

namespace readout::testing {
namespace {

// ocrInit replaces the process-wide network; each test loads what it needs.
void loadConstant(int classIndex) {
    const NetworkFiles files = writeTemporaryNetwork(constantNetwork(classIndex), "constant");
    // A failed ASSERT returns from this helper only; the calling test still runs on, with whatever
    // network was loaded before.
    ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));
}

TEST(Add, SumsAndWrapsInTwosComplement) {
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(add(-7, 3), -4);
    // Signed overflow is undefined in C++, so a plain sum of two ints would not guarantee these
    // two results.
    EXPECT_EQ(add(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(add(INT_MIN, -1), INT_MAX);
}

TEST(DecimalPoint, KeepsOnlyTheLastPoint) {
    // Points before the last one go and everything else keeps its order: 1.2.3 becomes 12.3, and
    // .5. becomes 5. with its trailing point kept.
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},     {"123", "123"}, {".12", ".12"}, {"1.2", "1.2"},   {"12.", "12."},
        {"1.2.3", "12.3"}, {"1..5", "1.5"}, {"...", "."},  {".5.", "5."}, {"1.2.3.4", "123.4"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        normalizeDecimalPoint(text);
        EXPECT_EQ(text, c.out) << "from " << c.in;
    }
}

TEST(Predict, AnswersNotAnImageForBytesThatDoNotDecode) {
    loadConstant(7);
    std::string text;
    EXPECT_EQ(predict({'h', 'e', 'l', 'l', 'o', '\n'}, text), READOUT_NOT_AN_IMAGE);
    EXPECT_EQ(text, "");

    std::vector<unsigned char> png = encode(cv::Mat(30, 30, CV_8UC1, cv::Scalar(9)));
    // Twenty bytes of a PNG hold its 8-byte signature but only the start of the header chunk, so
    // the data looks like an image and still cannot be decoded.
    png.resize(20);
    EXPECT_EQ(predict(png, text), READOUT_NOT_AN_IMAGE);
}

TEST(Predict, AnswersNotAnImageForNullOrEmptyInputWithoutDecoding) {
    loadConstant(7);
    const std::vector<unsigned char> png = encode(cv::Mat(30, 30, CV_8UC1, cv::Scalar(9)));
    // The buffer starts with old text, and is refilled before each later call, so that an answer
    // which leaves it untouched is noticed.
    char buffer[8] = "junk";
    EXPECT_EQ(ocrPredict(nullptr, 100, buffer, 8), READOUT_NOT_AN_IMAGE);
    EXPECT_EQ(buffer[0], '\0');
    std::strcpy(buffer, "junk");
    EXPECT_EQ(ocrPredict(png.data(), 0, buffer, 8), READOUT_NOT_AN_IMAGE);
    EXPECT_EQ(buffer[0], '\0');
    std::strcpy(buffer, "junk");
    EXPECT_EQ(ocrPredict(png.data(), -5, buffer, 8), READOUT_NOT_AN_IMAGE);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(Predict, ReadsNothingInUniformAndSinglePixelImages) {
    loadConstant(7);
    // The text starts non-empty, so an empty result cannot be a leftover. The constant network
    // would give a 7 for any glyph, so it also means that no glyph was read.
    std::string text = "x";
    EXPECT_EQ(predict(encode(cv::Mat(40, 60, CV_8UC1, cv::Scalar(200))), text), READOUT_OK);
    EXPECT_EQ(text, "");
    EXPECT_EQ(predict(encode(cv::Mat(1, 1, CV_8UC1, cv::Scalar(0))), text), READOUT_OK);
    EXPECT_EQ(text, "");
    EXPECT_EQ(predict(encode(cv::Mat(1, 1, CV_8UC3, cv::Scalar(10, 200, 30))), text), READOUT_OK);
    EXPECT_EQ(text, "");
}

TEST(Predict, WritesNothingIntoANullOrEmptyBuffer) {
    loadConstant(7);
    const std::vector<unsigned char> png = encode(cv::Mat(30, 30, CV_8UC1, cv::Scalar(9)));
    EXPECT_EQ(ocrPredict(png.data(), static_cast<int>(png.size()), nullptr, 16), READOUT_OK);
    // A single character stands in for the buffer: with a size of 0 or -1 even a terminating zero
    // would overwrite it.
    char guard = '#';
    EXPECT_EQ(ocrPredict(png.data(), static_cast<int>(png.size()), &guard, 0), READOUT_OK);
    EXPECT_EQ(ocrPredict(png.data(), static_cast<int>(png.size()), &guard, -1), READOUT_OK);
    EXPECT_EQ(guard, '#');
    // The failing path has to respect the size too, though it clears a buffer that has room.
    EXPECT_EQ(ocrPredict(reinterpret_cast<const unsigned char*>("text"), 4, &guard, 0), READOUT_NOT_AN_IMAGE);
    EXPECT_EQ(guard, '#');
}

}  // namespace
}  // namespace readout::testing

namespace readout::testing {
namespace {

// All weights and biases are zero, so every class gets the same finite probability, 1 / classes.
// That leaves the input side and the class count as the only grounds for refusing the network.
caffe::Network linearOver(int side, int classes) {
    const int inputs = side * side;
    caffe::Network network;
    network.name = "linear";
    network.layers = {caffe::inputLayer("data", {1, 1, side, side}),
                      caffe::innerProductLayer("fc", "data", "fc", classes,
                                               {{classes, inputs}, std::vector<float>(classes * inputs, 0.0f)},
                                               {{classes}, std::vector<float>(classes, 0.0f)}),
                      caffe::softmaxLayer("prob", "fc", "prob")};
    return network;
}

// A 1x1 convolution keeps the output four-dimensional: 1 x classes x 24 x 24.
caffe::Network fourDimensionalOutput() {
    caffe::Network network;
    network.name = "conv";
    network.layers = {caffe::inputLayer("data", {1, 1, 24, 24}),
                      caffe::convolutionLayer("conv", "data", "conv", 12, 1, 1, 0,
                                              {{12, 1, 1, 1}, std::vector<float>(12, 1.0f)},
                                              {{12}, std::vector<float>(12, 0.0f)}),
                      caffe::softmaxLayer("prob", "conv", "prob")};
    return network;
}

caffe::Layer parameterised(const std::string& name, const std::string& type, const std::string& bottom,
                           const std::string& parameters) {
    // The layer's name doubles as the name of its output, which is what the next layer gives as
    // its bottom. The empty list at the end means no weights.
    return {name, type, {bottom}, {name}, parameters, {}};
}

// No weights at all: the 576 inputs as 12 rows of 48, each averaged, then the square root of scale x + shift.
// The input is (v - 127.5) / 127.5, -1 for black: with scale -1 and shift -0.9 a black row gives 0.1 and a row
// with a sixth of it white a negative number, whose root is not a number.
caffe::Network rootOfAverages(double scale, double shift) {
    // A row's average lies between -1 and 1. Scale 1 with shift -2 therefore gives at most -1,
    // whose root is not a number for any input, while scale 1 with shift 2 gives at least 1 and a
    // finite root.
    caffe::Network network;
    network.name = "roots";
    network.layers = {
        caffe::inputLayer("data", {1, 1, 24, 24}),
        parameterised("rows", "Reshape", "data", "reshape_param { shape { dim: 1 dim: 12 dim: 48 dim: 1 } }"),
        parameterised("average", "Pooling", "rows", "pooling_param { pool: AVE global_pooling: true }"),
        parameterised("flat", "Flatten", "average", ""),
        parameterised("root", "Power", "flat",
                      "power_param { power: 0.5 scale: " + std::to_string(scale) + " shift: " +
                          std::to_string(shift) + " }"),
        caffe::softmaxLayer("prob", "root", "prob")};
    return network;
}

caffe::Network withLayerType(caffe::Network network, const std::string& type) {
    // The new layer goes in right after the input, and the layer it pushes to index 2 is wired to
    // it, so data has to pass through it. The network needs at least two layers.
    network.layers.insert(network.layers.begin() + 1, parameterised("odd", type, "data", ""));
    network.layers[2].bottoms = {"odd"};
    return network;
}

caffe::Network withoutProb(caffe::Network network) {
    // Layer and output are both renamed, so that neither can be found as prob.
    network.layers.back().name = "out";
    network.layers.back().tops = {"out"};
    return network;
}

caffe::Network withWeightsOf(float value) {
    caffe::Network network = constantNetwork(7);
    for (caffe::Layer& layer : network.layers) {
        // Every blob is overwritten, biases included, while the shapes stay valid, so only the
        // values can give cause for refusal.
        for (caffe::Blob& blob : layer.blobs) std::fill(blob.values.begin(), blob.values.end(), value);
    }
    return network;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // Opening with wb empties an existing file, so this replaces what files() wrote before, and
    // binary mode keeps the bytes as they are.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A pair of files for ocrInit, written into a fresh folder.
struct HostileNetwork {
    std::string what;
    // Writes the pair only when called, so each case gets its own folder when its turn comes.
    std::function<NetworkFiles(const std::string& folder)> write;
};

std::function<NetworkFiles(const std::string&)> files(const caffe::Network& network) {
    // The network is captured by value: the cases pass temporaries that are gone by the time the
    // writer runs.
    return [network](const std::string& folder) {
        NetworkFiles out{folder + "/net.prototxt", folder + "/net.caffemodel"};
        caffe::writeNetwork(network, out.prototxt, out.weights);
        return out;
    };
}

// The constant network's files with the weights changed by edit.
std::function<NetworkFiles(const std::string&)> editedWeights(std::function<void(std::string&)> edit) {
    return [edit](const std::string& folder) {
        // A good pair is written first and only the weights file is then replaced, so the
        // description stays valid and the edit is the only thing wrong.
        NetworkFiles out = files(constantNetwork(7))(folder);
        std::string weights = caffe::encodeWeights(constantNetwork(7));
        edit(weights);
        writeBytes(out.weights, weights);
        return out;
    };
}

std::function<NetworkFiles(const std::string&)> description(const std::string& text) {
    return [text](const std::string& folder) {
        // The mirror of editedWeights: the weights stay good and only the description is replaced.
        NetworkFiles out = files(constantNetwork(7))(folder);
        writeBytes(out.prototxt, text);
        return out;
    };
}

// The constant network described with an InnerProduct of no outputs, which OpenCV would divide by.
std::function<NetworkFiles(const std::string&)> innerProductOfNoOutputs() {
    // regex_replace changes every match, so each num_output in the description becomes 0 while the
    // weights file keeps its real shapes.
    return description(std::regex_replace(caffe::describe(constantNetwork(7)), std::regex("num_output: [0-9]+"),
                                          "num_output: 0"));
}

TEST(Init, RefusesHostileNetworksAndKeepsTheEarlierOne) {
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // The two cases of prob not being a number differ in when it shows: the first fails on any
    // input, the second gives finite values for an all-black one, so a trial run on a blank input
    // alone would let it through.
    const std::vector<HostileNetwork> cases = {
        {"missing files", [](const std::string& f) { return NetworkFiles{f + "/none.prototxt", f + "/none"}; }},
        {"empty description", description("")},
        {"a description that is no network", description("layer { this is not a network")},
        {"empty weights", editedWeights([](std::string& w) { w.clear(); })},
        {"truncated weights", editedWeights([](std::string& w) { w.resize(w.size() / 2); })},
        {"0xFF over the middle of the weights",
         editedWeights([](std::string& w) { std::fill(w.begin() + w.size() / 3, w.begin() + 2 * w.size() / 3, '\xff'); })},
        {"the files swapped",
         [](const std::string& f) {
             // Both files are sound in themselves; only the paths are exchanged.
             const NetworkFiles good = files(constantNetwork(7))(f);
             return NetworkFiles{good.weights, good.prototxt};
         }},
        {"input of 28 x 28", files(linearOver(28, 12))},
        {"ten classes", files(linearOver(24, 10))},
        {"four-dimensional output", files(fourDimensionalOutput())},
        {"no output named prob", files(withoutProb(constantNetwork(7)))},
        {"an unknown layer type", files(withLayerType(constantNetwork(7), "NoSuchLayer"))},
        {"weights that are not numbers", files(withWeightsOf(notANumber))},
        {"infinite weights", files(withWeightsOf(std::numeric_limits<float>::infinity()))},
        {"no weights and prob not a number", files(rootOfAverages(1.0, -2.0))},
        {"prob not a number on a glyph only", files(rootOfAverages(-1.0, -0.9))},
        {"an inner product of no outputs", innerProductOfNoOutputs()},
    };
    // The panel shows 808 but the constant network answers 7 for each glyph, so 777 proves that
    // this very network is still the one in use.
    const std::vector<unsigned char> panel = encode(panelScene("808"));
    for (const HostileNetwork& c : cases) {
        // Loaded anew for every case, so that one network accepted by mistake does not make the
        // later cases fail as well.
        loadConstant(7);
        const NetworkFiles hostile = c.write(temporaryFolder());
        EXPECT_FALSE(ocrInit(hostile.prototxt.c_str(), hostile.weights.c_str())) << c.what;
        std::string text;
        EXPECT_EQ(predict(panel, text), READOUT_OK) << c.what;
        EXPECT_EQ(text, "777") << c.what << ": the earlier network must stay";
    }
    loadConstant(7);
    EXPECT_FALSE(ocrInit(nullptr, nullptr));
    // The same weight-free network with a finite output on every input is a network.
    const NetworkFiles finite = files(rootOfAverages(1.0, 2.0))(temporaryFolder());
    // Its acceptance shows that the refusals above come from the values and not from the Power
    // layer or the lack of weights.
    EXPECT_TRUE(ocrInit(finite.prototxt.c_str(), finite.weights.c_str()));
    // The same network with ten classes is refused above, so the two together fix the smallest
    // class count.
    const NetworkFiles eleven = files(linearOver(24, 11))(temporaryFolder());
    EXPECT_TRUE(ocrInit(eleven.prototxt.c_str(), eleven.weights.c_str())) << "eleven classes is enough";
}

}  // namespace
}  // namespace readout::testing
