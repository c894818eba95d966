// The network shipped in models/ on the rendered examples in examples/, read by the whole recognition chain.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/dnn.hpp>
#include <opencv2/imgcodecs.hpp>

#include "api/recognize_image.h"

namespace readout::testing {
namespace {

// Checks the network in two ways: one forward pass on random pixels tests the shape and sum of its
// output, and a run over the images listed in a tab-separated table counts exact readings. Each
// test loads its own network.
const std::string sourceDir = READOUT_SOURCE_DIR;
constexpr int minimumExamplesRead = 6;

cv::dnn::Net shippedNetwork() {
    return cv::dnn::readNetFromCaffe(sourceDir + "/models/readout.prototxt", sourceDir + "/models/readout.caffemodel");
}

struct Example {
    std::string path, expected;
};

std::vector<Example> examples() {
    std::ifstream table(sourceDir + "/examples/expected.tsv");
    std::vector<Example> rows;
    std::string line;
    std::getline(table, line);  // the header
    while (std::getline(table, line)) {
        std::stringstream fields(line);
        Example e;
        std::getline(fields, e.path, '\t');
        std::getline(fields, e.expected, '\t');
        rows.push_back(e);
    }
    return rows;
}

TEST(ShippedModel, MeetsTheNetworkContract) {
    cv::dnn::Net net = shippedNetwork();
    ASSERT_FALSE(net.empty());
    cv::Mat image(24, 24, CV_8U);
    cv::randu(image, 0, 256);
    // The mean is subtracted before scaling, so 0 becomes (0 - 127.5) / 127.5 = -1 and 255 becomes
    // 1. The empty size keeps the image at 24 x 24.
    const cv::Mat blob = cv::dnn::blobFromImage(image, 1.0 / 127.5, cv::Size(), cv::Scalar(127.5), false, true);
    net.setInput(blob, "data");
    const cv::Mat prob = net.forward("prob");
    ASSERT_EQ(prob.dims, 2);
    EXPECT_EQ(prob.rows, 1);
    EXPECT_GE(prob.cols, 11);
    EXPECT_NEAR(cv::sum(prob)[0], 1.0, 1e-4);
}

// Like a folder of black-box images with a count that must pass: a retrained network must not read fewer.
TEST(ShippedModel, ReadsTheRenderedExamples) {
    cv::dnn::Net net = shippedNetwork();
    const std::vector<Example> rows = examples();
    // A table that cannot be opened yields no rows, so it fails here rather than as a low count.
    ASSERT_GE(rows.size(), 3u);
    int read = 0;
    for (const Example& e : rows) {
        cv::Mat image = cv::imread(sourceDir + "/examples/" + e.path, cv::IMREAD_GRAYSCALE);
        ASSERT_FALSE(image.empty()) << e.path;
        const std::string reading = recognizeImage(image, net);
        // A wrong reading is only counted, so single misses are tolerated as long as the total
        // reaches minimumExamplesRead; an image that cannot be loaded ends the test at once.
        read += reading == e.expected;
        std::printf("%-36s expected %-10s read %s\n", e.path.c_str(), e.expected.c_str(), reading.c_str());
    }
    EXPECT_GE(read, minimumExamplesRead);
}

}  // namespace
}  // namespace readout::testing
