// Reading an image through its row sources: when the image read whole ends the search.
#include "read_image.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "image_row.h"
#include "learned_models.h"
#include "support/row_networks.h"

namespace readout::reader {
namespace {

// A second source that gives one row of four blocks, so that the test sees whether it was asked.
std::vector<Row> fourBlocks(const cv::Mat&) { return imageAsRow(testing::blockRow(4)); }

TEST(ReadImage, ASureReadingOfTheImageEndsTheSearchOnlyWhenItSpansHalfItsWidth) {
    LearnedModels models;
    std::string error;
    ASSERT_TRUE(loadLearnedModels(testing::writeRowModelFolder(testing::inkColumnNetwork('7')), models, error)) << error;
    const std::vector<RowSource> sources = {imageAsRow, fourBlocks};
    const cv::Mat filled = testing::blockRow(6, 1);
    cv::Mat widened;
    cv::copyMakeBorder(filled, widened, 0, 0, 0, 3 * filled.cols, cv::BORDER_CONSTANT, cv::Scalar(210));
    const struct {
        const char* what;
        cv::Mat image;
        size_t rowsRead;
    } cases[] = {
        {"six blocks filling the image", filled, 1},
        {"the same six blocks in a quarter of its width", widened, 2},
    };
    for (const auto& c : cases) {
        std::vector<RowRead> tried;
        const std::vector<Reading> readings = readImage(c.image, models.recogniser, sources, &tried);
        ASSERT_FALSE(tried.empty()) << c.what;
        EXPECT_EQ(tried[0].reading.text, "777777") << c.what;
        EXPECT_GE(tried[0].reading.confidence, sureConfidence) << c.what << ": read surely either way";
        EXPECT_EQ(tried.size(), c.rowsRead) << c.what;
        ASSERT_FALSE(readings.empty()) << c.what;
        EXPECT_EQ(readings[0].text, "777777") << c.what << ": the surer reading stays first";
    }
}

}  // namespace
}  // namespace readout::reader
