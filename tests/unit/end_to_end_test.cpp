// The whole chain through ocrPredict, on rendered scenes, with networks whose answers the tests fix.
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "api/recognize_image.h"
#include "readout.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/scenes.h"

namespace readout::testing {
namespace {

// Reads as 7 when the pixel at row 12, column 5 is bright and, less confidently, as the point when it is dark.
// A narrow glyph (a point) leaves that column black in both of its images; a digit makes it bright in one.
caffe::Network digitOrPointNetwork() {
    constexpr int inputs = 24 * 24;
    constexpr int pixel = 12 * 24 + 5;
    std::vector<float> weights(fixtureClasses * inputs, 0.0f);
    std::vector<float> bias(fixtureClasses, -30.0f);
    weights[7 * inputs + pixel] = 3.0f;
    weights[10 * inputs + pixel] = -3.0f;
    bias[7] = 0.0f;
    bias[10] = -1.0f;
    caffe::Network network;
    network.name = "digit-or-point";
    network.layers = {caffe::inputLayer("data", {1, 1, 24, 24}),
                      caffe::innerProductLayer("fc", "data", "fc", fixtureClasses, {{fixtureClasses, inputs}, weights},
                                               {{fixtureClasses}, bias}),
                      caffe::softmaxLayer("prob", "fc", "prob")};
    return network;
}

void install(const caffe::Network& network) {
    const NetworkFiles files = writeTemporaryNetwork(network, network.name);
    ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));
}

TEST(EndToEnd, ReadsEveryGlyphOfThePanelLine) {
    install(constantNetwork(7));
    std::string text;
    EXPECT_EQ(predict(encode(panelScene("808")), text), READOUT_OK);
    EXPECT_EQ(text, "777");
    EXPECT_EQ(predict(encode(panelScene("1234")), text), READOUT_OK);
    EXPECT_EQ(text, "7777");
}

TEST(EndToEnd, HandsTheAnswerOverUnderTheBufferRule) {
    install(constantNetwork(7));
    const std::vector<unsigned char> bytes = encode(panelScene("808"));
    const struct {
        int capacity;
        int code;
        std::string text;
    } cases[] = {
        {64, READOUT_OK, "777"}, {4, READOUT_OK, "777"}, {3, READOUT_TRUNCATED, "77"}, {1, READOUT_TRUNCATED, ""},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(predict(bytes, text, c.capacity), c.code) << "capacity " << c.capacity;
        EXPECT_EQ(text, c.text) << "capacity " << c.capacity;
    }
}

TEST(EndToEnd, KeepsOnlyTheLastDecimalPointOfTheLine) {
    install(digitOrPointNetwork());
    const struct {
        std::string printed, answer;
    } cases[] = {{"8.8.0", "77.7"}, {"80.8", "77.7"}, {"808", "777"}};
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(predict(encode(panelScene(c.printed)), text), READOUT_OK) << c.printed;
        EXPECT_EQ(text, c.answer) << c.printed;
    }
}

TEST(EndToEnd, TheStagesAgreeWithTheAnswer) {
    cv::dnn::Net net = loadNetwork(digitOrPointNetwork());
    cv::Mat image = panelScene("8.8.0");
    StageReport report;
    EXPECT_EQ(recognizeImage(image, net, &report), "77.7");

    // The panel is the first region and yields the text; the whole image is never tried.
    ASSERT_EQ(report.regions.size(), 1u);
    const RegionReport& panel = report.regions[0];
    EXPECT_EQ(panel.rect, cv::Rect(31, 21, 180, 80));  // bordered image coordinates
    EXPECT_EQ(panel.text, "7.7.7");
    ASSERT_EQ(panel.lines.size(), 1u);
    const LineReport& line = panel.lines[0];
    ASSERT_EQ(line.glyphs.size(), 5u);
    const int classes[] = {7, 10, 7, 10, 7};
    for (size_t i = 0; i < line.glyphs.size(); ++i) {
        EXPECT_EQ(line.glyphs[i].classIndex, classes[i]) << "glyph " << i;
        // Every glyph box spans the same rows and they run left to right without overlap.
        EXPECT_EQ(line.glyphs[i].box.y, line.glyphs[0].box.y);
        EXPECT_EQ(line.glyphs[i].box.height, line.glyphs[0].box.height);
        if (i > 0) {
            EXPECT_GE(line.glyphs[i].box.x, line.glyphs[i - 1].box.br().x);
        }
    }
    // The line lies on the printed text, inside the panel.
    const cv::Rect lineInImage = line.rect + panel.imageOffset();
    EXPECT_TRUE((cv::Rect(30, 20, 180, 80) & lineInImage) == lineInImage);
}

TEST(EndToEnd, AnEmptyRegionPassesTheSearchOnToTheNext) {
    // The lower panel comes first in region order and holds only a bar; the upper one holds digits.
    cv::Mat scene(220, 240, CV_8UC1, cv::Scalar(sceneSurround));
    cv::rectangle(scene, cv::Rect(30, 10, 180, 80), cv::Scalar(scenePanel), cv::FILLED);
    cv::putText(scene, "808", cv::Point(60, 70), cv::FONT_HERSHEY_SIMPLEX, 1.6, cv::Scalar(sceneInk), 4);
    cv::rectangle(scene, cv::Rect(30, 120, 180, 80), cv::Scalar(scenePanel), cv::FILLED);
    cv::rectangle(scene, cv::Rect(50, 150, 140, 10), cv::Scalar(sceneInk), cv::FILLED);

    cv::dnn::Net net = loadNetwork(constantNetwork(7));
    StageReport report;
    EXPECT_EQ(recognizeImage(scene, net, &report), "777");
    ASSERT_EQ(report.regions.size(), 2u);
    EXPECT_EQ(report.regions[0].rect.y, 121);
    EXPECT_EQ(report.regions[0].text, "");
    EXPECT_EQ(report.regions[1].rect.y, 11);
    EXPECT_EQ(report.regions[1].text, "777");
}

TEST(EndToEnd, ANetworkThatReadsNothingGivesAnEmptyAnswer) {
    install(constantNetwork(11));
    std::string text = "x";
    EXPECT_EQ(predict(encode(panelScene("808")), text), READOUT_OK);
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace readout::testing
