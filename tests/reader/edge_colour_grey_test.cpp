// The grey of an image's edge colour: grey segments on a coloured backlight, which the usual grey loses.
#include "edge_colour_grey.h"

#include <cmath>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "decode_colour.h"
#include "readout_reader.h"
#include "support/images.h"
#include "support/row_networks.h"

namespace readout::reader {
namespace {

const cv::Vec3b greenGlass(40, 200, 40), blueGlass(230, 120, 40), amberGlass(20, 150, 240);  // BGR

double usualGrey(const cv::Vec3b& c) { return 0.114 * c[0] + 0.587 * c[1] + 0.299 * c[2]; }

// Glass where blockRow is light and `ink` where its blocks are.
cv::Mat paintedRow(const cv::Vec3b& glass, const cv::Vec3b& ink) {
    const cv::Mat blocks = testing::blockRow(4);
    cv::Mat bgr(blocks.size(), CV_8UC3);
    for (int y = 0; y < blocks.rows; ++y)
        for (int x = 0; x < blocks.cols; ++x) bgr.at<cv::Vec3b>(y, x) = blocks.at<uchar>(y, x) > 128 ? glass : ink;
    return bgr;
}

// Grey segments a grey level or two darker than the glass in the usual grey.
cv::Vec3b greyInkUnder(const cv::Vec3b& glass) {
    const auto level = static_cast<uchar>(usualGrey(glass) - 1.5);
    return {level, level, level};
}

cv::Mat blockMask() { return testing::blockRow(4) < 128; }

double meanLevel(const cv::Mat& grey, const cv::Mat& mask) { return cv::mean(grey, mask)[0]; }

TEST(EdgeColourGrey, GivesGreySegmentsOnAColouredGlassTheirContrastBackDarkerThanTheGlass) {
    for (const cv::Vec3b& glass : {greenGlass, blueGlass, amberGlass}) {
        const cv::Mat row = paintedRow(glass, greyInkUnder(glass));
        cv::Mat usual;
        cv::cvtColor(row, usual, cv::COLOR_BGR2GRAY);
        const double usualContrast = meanLevel(usual, ~blockMask()) - meanLevel(usual, blockMask());
        ASSERT_LT(usualContrast, 3.0) << "the fixture: the usual grey all but loses the blocks";
        const cv::Mat edge = edgeColourGrey(row);
        ASSERT_FALSE(edge.empty()) << glass;
        ASSERT_EQ(edge.size(), row.size());
        ASSERT_EQ(edge.type(), CV_8UC1);
        EXPECT_GT(meanLevel(edge, ~blockMask()) - meanLevel(edge, blockMask()), 40.0) << glass;
    }
}

TEST(EdgeColourGrey, IsNotMadeWhereTheUsualGreyKeepsTheEdges) {
    cv::Mat grey;
    cv::cvtColor(testing::blockRow(4), grey, cv::COLOR_GRAY2BGR);
    const cv::Vec3b darkGreen(10, 60, 10), tintedGlass(170, 180, 200), tintedInk(60, 60, 75);
    const struct {
        const char* what;
        cv::Mat image;
    } cases[] = {
        {"a grey image", grey},
        {"dark segments on a green glass", paintedRow(greenGlass, darkGreen)},
        {"dark segments on glass tinted by the room's light", paintedRow(tintedGlass, tintedInk)},
        {"one flat colour", cv::Mat(40, 200, CV_8UC3, cv::Scalar(40, 200, 40))},
        {"an empty image", cv::Mat()},
    };
    for (const auto& c : cases) EXPECT_TRUE(edgeColourGrey(c.image).empty()) << c.what;
}

// Glass of usual grey 134.2 and segments of 134: one level in the usual grey, and the segments a shade darker.
cv::Mat lumaFlatRow() { return paintedRow(cv::Vec3b(40, 200, 41), cv::Vec3b(134, 134, 134)); }

TEST(EdgeColourGrey, TheReaderReadsGreySegmentsOnAColouredGlassSurely) {
    char error[256];
    ReadoutReader* reader = readoutReaderOpen(
        testing::writeRowModelFolder(testing::inkColumnNetwork('7')).c_str(), error, sizeof error);
    ASSERT_NE(reader, nullptr) << error;
    const cv::Mat row = lumaFlatRow();
    cv::Mat usual;
    cv::cvtColor(row, usual, cv::COLOR_BGR2GRAY);
    double lowest = 0, highest = 0;
    cv::minMaxLoc(usual, &lowest, &highest);
    ASSERT_EQ(lowest, highest) << "the fixture: the blocks vanish in the usual grey";
    const std::vector<unsigned char> colour = testing::encode(row), usualOnly = testing::encode(usual);
    ReadoutReading readings[8];
    int count = -1;
    ASSERT_EQ(readoutReaderRead(reader, usualOnly.data(), static_cast<int>(usualOnly.size()), readings, 8, &count), 0);
    EXPECT_EQ(count, 0) << "the usual grey alone shows nothing to read";
    ASSERT_EQ(readoutReaderRead(reader, colour.data(), static_cast<int>(colour.size()), readings, 8, &count), 0);
    ASSERT_GE(count, 1);
    EXPECT_STREQ(readings[0].text, "7777");
    EXPECT_GT(readings[0].confidence, 0.99f);
    // A photo of more than a megapixel is read in its usual grey only: the same row, scaled up to one, reads nothing.
    cv::Mat large;
    const double scale =
        std::ceil(std::sqrt(static_cast<double>(colourReadMostPixels) / static_cast<double>(row.total())));
    cv::resize(row, large, cv::Size(), scale, scale, cv::INTER_NEAREST);
    ASSERT_GT(static_cast<int64_t>(large.total()), colourReadMostPixels);
    const std::vector<unsigned char> photo = testing::encode(large);
    ASSERT_EQ(readoutReaderRead(reader, photo.data(), static_cast<int>(photo.size()), readings, 8, &count), 0);
    EXPECT_EQ(count, 0);
    readoutReaderClose(reader);
}

}  // namespace
}  // namespace readout::reader
