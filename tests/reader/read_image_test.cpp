// Reading an image through its row sources: when the image read whole ends the search.
#include "read_image.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "image_row.h"
#include "learned_models.h"
#include "support/row_networks.h"

namespace readout::reader {
namespace {

// A second source that gives one row of four blocks, so that the test sees whether it was asked.
std::vector<Row> fourBlocks(const cv::Mat&) { return imageAsRow(testing::blockRow(4)); }

TEST(ReadImage, ASureReadingOfTheImageEndsTheSearchOnlyWhenItSpansHalfOfARowShapedImage) {
    LearnedModels models;
    std::string error;
    ASSERT_TRUE(loadLearnedModels(testing::writeRowModelFolder(testing::inkColumnNetwork('7')), models, error)) << error;
    const std::vector<RowSource> sources = {imageAsRow, fourBlocks};
    const cv::Mat filled = testing::blockRow(10, 1);
    cv::Mat widened;
    cv::copyMakeBorder(filled, widened, 0, 0, 0, 3 * filled.cols, cv::BORDER_CONSTANT, cv::Scalar(210));
    const cv::Mat square = testing::blockRow(3, 1);
    ASSERT_EQ(square.cols, square.rows);
    const struct {
        const char* what;
        cv::Mat image;
        const char* text;
        bool askedNext;  // the four blocks were read
        bool readFirst;  // the image's reading is surer than the four blocks'
    } cases[] = {
        {"ten blocks filling a row-shaped image", filled, "7777777777", false, true},
        {"the same ten blocks in a quarter of its width", widened, "7777777777", true, true},
        {"three blocks filling an image as high as wide", square, "777", true, false},
    };
    for (const auto& c : cases) {
        std::vector<RowRead> tried;
        const std::vector<Reading> readings = readImage(c.image, models.recogniser, sources, &tried);
        ASSERT_FALSE(tried.empty()) << c.what;
        EXPECT_EQ(tried[0].reading.text, c.text) << c.what;
        EXPECT_GE(tried[0].reading.confidence, sureConfidence) << c.what << ": read surely either way";
        const bool askedNext = std::any_of(tried.begin(), tried.end(), [](const RowRead& r) { return r.source == 1; });
        EXPECT_EQ(askedNext, c.askedNext) << c.what;
        ASSERT_FALSE(readings.empty()) << c.what;
        const bool kept = std::any_of(readings.begin(), readings.end(), [&](const Reading& r) { return r.text == c.text; });
        EXPECT_TRUE(kept) << c.what << ": the image's reading stays among the readings";
        if (c.readFirst) {
            EXPECT_EQ(readings[0].text, c.text) << c.what << ": the surer reading stays first";
        }
    }
}

}  // namespace
}  // namespace readout::reader
