#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "api/decimal_point.h"
#include "readout.h"
#include "support/fixture_networks.h"
#include "support/images.h"

namespace readout::testing {
namespace {

// ocrInit replaces the process-wide network; each test loads what it needs.
void loadConstant(int classIndex) {
    const NetworkFiles files = writeTemporaryNetwork(constantNetwork(classIndex), "constant");
    ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));
}

TEST(Add, SumsAndWrapsInTwosComplement) {
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(add(-7, 3), -4);
    EXPECT_EQ(add(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(add(INT_MIN, -1), INT_MAX);
}

TEST(DecimalPoint, KeepsOnlyTheLastPoint) {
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

TEST(Init, FailsOnMissingFilesAndKeepsTheEarlierNetwork) {
    loadConstant(7);
    EXPECT_FALSE(ocrInit("/nonexistent/net.prototxt", "/nonexistent/net.caffemodel"));
    EXPECT_FALSE(ocrInit(nullptr, nullptr));

    std::string text;
    const cv::Mat image(20, 20, CV_8UC1, cv::Scalar(128));
    EXPECT_EQ(predict(encode(image), text), READOUT_OK) << "the earlier network must still be loaded";
}

TEST(Init, FailsOnFilesThatAreNoNetwork) {
    loadConstant(7);
    const std::string folder = temporaryFolder();
    const std::string junk = folder + "/junk.prototxt";
    FILE* f = std::fopen(junk.c_str(), "w");
    std::fputs("layer { this is not a network", f);
    std::fclose(f);
    EXPECT_FALSE(ocrInit(junk.c_str(), junk.c_str()));

    std::string text;
    EXPECT_EQ(predict(encode(cv::Mat(8, 8, CV_8UC1, cv::Scalar(3))), text), READOUT_OK);
}

TEST(Predict, AnswersNotAnImageForBytesThatDoNotDecode) {
    loadConstant(7);
    std::string text;
    EXPECT_EQ(predict({'h', 'e', 'l', 'l', 'o', '\n'}, text), READOUT_NOT_AN_IMAGE);
    EXPECT_EQ(text, "");

    std::vector<unsigned char> png = encode(cv::Mat(30, 30, CV_8UC1, cv::Scalar(9)));
    png.resize(20);
    EXPECT_EQ(predict(png, text), READOUT_NOT_AN_IMAGE);
}

TEST(Predict, AnswersNotAnImageForNullOrEmptyInputWithoutDecoding) {
    loadConstant(7);
    const std::vector<unsigned char> png = encode(cv::Mat(30, 30, CV_8UC1, cv::Scalar(9)));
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
    char guard = '#';
    EXPECT_EQ(ocrPredict(png.data(), static_cast<int>(png.size()), &guard, 0), READOUT_OK);
    EXPECT_EQ(ocrPredict(png.data(), static_cast<int>(png.size()), &guard, -1), READOUT_OK);
    EXPECT_EQ(guard, '#');
    EXPECT_EQ(ocrPredict(reinterpret_cast<const unsigned char*>("text"), 4, &guard, 0), READOUT_NOT_AN_IMAGE);
    EXPECT_EQ(guard, '#');
}

}  // namespace
}  // namespace readout::testing

namespace readout::testing {
namespace {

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

TEST(Init, RefusesNetworksThatCannotClassifyGlyphsAndKeepsTheEarlierOne) {
    const cv::Mat image = cv::Mat(40, 60, CV_8UC1, cv::Scalar(200));
    const struct {
        const char* what;
        caffe::Network network;
    } cases[] = {
        {"input of 28 x 28", linearOver(28, 12)},
        {"ten classes", linearOver(24, 10)},
        {"four-dimensional output", fourDimensionalOutput()},
    };
    for (const auto& c : cases) {
        loadConstant(7);
        const NetworkFiles files = writeTemporaryNetwork(c.network, "bad");
        EXPECT_FALSE(ocrInit(files.prototxt.c_str(), files.weights.c_str())) << c.what;
        std::string text;
        EXPECT_EQ(predict(encode(image), text), READOUT_OK) << c.what << ": the earlier network must stay";
    }
    // Eleven classes is enough.
    const NetworkFiles eleven = writeTemporaryNetwork(linearOver(24, 11), "eleven");
    EXPECT_TRUE(ocrInit(eleven.prototxt.c_str(), eleven.weights.c_str()));
}

TEST(Init, RefusesEmptyAndTruncatedFiles) {
    loadConstant(7);
    const NetworkFiles good = writeTemporaryNetwork(constantNetwork(7), "good");
    const std::string folder = temporaryFolder();
    const std::string empty = folder + "/empty";
    std::fclose(std::fopen(empty.c_str(), "w"));
    const std::string truncated = folder + "/truncated.caffemodel";
    {
        const std::string weights = caffe::encodeWeights(constantNetwork(7));
        FILE* f = std::fopen(truncated.c_str(), "wb");
        std::fwrite(weights.data(), 1, weights.size() / 2, f);
        std::fclose(f);
    }
    EXPECT_FALSE(ocrInit(empty.c_str(), good.weights.c_str()));
    EXPECT_FALSE(ocrInit(good.prototxt.c_str(), empty.c_str()));
    EXPECT_FALSE(ocrInit(good.prototxt.c_str(), truncated.c_str()));
    EXPECT_FALSE(ocrInit(good.weights.c_str(), good.prototxt.c_str())) << "the files swapped";
    std::string text;
    EXPECT_EQ(predict(encode(cv::Mat(8, 8, CV_8UC1, cv::Scalar(3))), text), READOUT_OK);
}

}  // namespace
}  // namespace readout::testing
