#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "classify/classify_image.h"
#include "recognize/recognize_region.h"
#include "regions/find_text_regions.h"
#include "support/fixture_networks.h"

namespace readout::testing {
namespace {

// Each reading with a whole budget of its own.
std::string readRegion(cv::Mat& sharpened, cv::Mat& plain, cv::dnn::Net& net, RegionReport* report = nullptr) {
    RecognitionBudget budget;
    return recognizeRegion(sharpened, plain, net, budget, report);
}

constexpr int ground = 200;
constexpr int ink = 40;
constexpr int rejectBlack = 11;  // what the width network says of an image without white columns
constexpr int rejectWide = 12;   // and of one 11 or 12 columns wide
constexpr int rejectWider = 13;  // and of one 16 or more columns wide

// Reads a centred glyph by its number of white columns c: below 1.5 no character, up to 4.5 the point, then
// 3 for 5 or 6, 1 for 7 or 8, 2 for 9 or 10, no character for 11 or 12, 5 for 13 to 15, no character beyond.
caffe::Network widthNetwork() {
    std::vector<double> bounds;
    for (double columns : {1.5, 4.5, 6.5, 8.5, 10.5, 12.5, 15.5}) bounds.push_back(255.0 * columns / 24.0);
    return bandNetwork(bounds, {rejectBlack, 10, 3, 1, 2, rejectWide, 5, rejectWider});
}

// A light panel with dark blocks, all in the panel's coordinates.
cv::Mat panel(int cols, int rows, const std::vector<cv::Rect>& blocks) {
    cv::Mat image(rows, cols, CV_8UC1, cv::Scalar(ground));
    for (const cv::Rect& block : blocks) image(block).setTo(ink);
    return image;
}

// Blocks of the given widths, all 24 rows high at row 8, 8 columns apart, from column x.
std::vector<cv::Rect> blockRow(int x, const std::vector<int>& widths, int height = 24) {
    std::vector<cv::Rect> blocks;
    for (int width : widths) {
        blocks.emplace_back(x, 8, width, height);
        x += width + 8;
    }
    return blocks;
}

// The line a row of blocks makes in padded coordinates: the contours of the ground around the blocks, one pixel
// outside them, joined.
cv::Rect lineAround(const std::vector<cv::Rect>& blocks) {
    cv::Rect line = blocks.front();
    for (const cv::Rect& block : blocks) line |= block;
    return cv::Rect(line.x, line.y, line.width + 2, line.height + 2);
}

std::vector<cv::Rect> lineRects(const RegionReport& report) {
    std::vector<cv::Rect> rects;
    for (const LineReport& line : report.lines) rects.push_back(line.rect);
    return rects;
}

std::vector<int> glyphClasses(const LineReport& line) {
    std::vector<int> classes;
    for (const GlyphReport& glyph : line.glyphs) classes.push_back(glyph.classIndex);
    return classes;
}

// The pixel at (y, x) of the image padded by replicating its edges.
uchar replicated(const cv::Mat& image, int y, int x) {
    return image.at<uchar>(std::clamp(y - 1, 0, image.rows - 1), std::clamp(x - 1, 0, image.cols - 1));
}

TEST(WidthNetwork, ReadsCentredWhiteColumnsByTheirCount) {
    cv::dnn::Net net = loadNetwork(widthNetwork());
    const int expected[25] = {11, 11, 10, 10, 10, 3, 3, 1, 1, 2, 2, 12, 12, 5, 5, 5, 13, 13, 13, 13, 13, 13, 13, 13, 13};
    for (int c = 0; c <= 24; ++c) {
        cv::Mat image(24, 24, CV_8UC1, cv::Scalar(0));
        const int left = (24 - c) - (24 - c) / 2;
        image.colRange(left, left + c).setTo(255);
        EXPECT_EQ(classifyImage(image, net).classIndex, expected[c]) << c << " columns";
    }
}

TEST(RecognizeRegion, PadsBothImagesByReplicatingTheirEdges) {
    cv::Mat sharpened(20, 30, CV_8UC1), plain(20, 30, CV_8UC1);
    cv::randu(sharpened, 0, 256);
    cv::randu(plain, 0, 256);
    const cv::Mat sharpenedBefore = sharpened.clone(), plainBefore = plain.clone();
    cv::dnn::Net net = loadNetwork(constantNetwork(rejectBlack));

    readRegion(sharpened, plain, net);
    ASSERT_EQ(sharpened.size(), cv::Size(32, 22));
    ASSERT_EQ(plain.size(), cv::Size(32, 22));
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(sharpened.at<uchar>(y, x), replicated(sharpenedBefore, y, x)) << "sharpened " << x << ", " << y;
            ASSERT_EQ(plain.at<uchar>(y, x), replicated(plainBefore, y, x)) << "plain " << x << ", " << y;
        }
    }
}

TEST(RecognizeRegion, PaddedWholeImageRegionIsTheDriversWholeImage) {
    // Bordered images whose frame differs from the pixels next to it, as a painted box or a sharpened edge makes
    // it: the view's padding must come from the frame, not from the view's own edge.
    cv::Mat sharpened(30, 40, CV_8UC1, cv::Scalar(77)), plain(30, 40, CV_8UC1, cv::Scalar(9));
    cv::randu(sharpened(cv::Rect(1, 1, 38, 28)), 100, 256);
    cv::randu(plain(cv::Rect(1, 1, 38, 28)), 0, 256);
    TextRegions regions = findTextRegions(sharpened, plain);
    ASSERT_EQ(regions.rects.back(), cv::Rect(1, 1, 38, 28));
    cv::dnn::Net net = loadNetwork(constantNetwork(rejectBlack));

    readRegion(regions.sharpened.back(), regions.plain.back(), net);
    ASSERT_EQ(regions.sharpened.back().size(), sharpened.size());
    EXPECT_EQ(cv::countNonZero(regions.sharpened.back() != sharpened), 0);
    ASSERT_EQ(regions.plain.back().size(), plain.size());
    EXPECT_EQ(cv::countNonZero(regions.plain.back() != plain), 0);
}

TEST(RecognizeRegion, ReadsLinesLargestFirstAndKeepsTheTakingOrderOfEqualAreas) {
    // Four lines side by side, far apart. Taken tallest first: 32 rows (area 384), 26 rows (312), 24 rows
    // (312, left of the previous one), 22 rows (924). A wide block lines up with them but is no candidate and
    // stays in the pool. The plain image is blank, so no line yields a glyph and all are read.
    const std::vector<cv::Rect> q = {{10, 8, 11, 22}}, p = {{71, 8, 10, 24}}, single = {{131, 8, 10, 30}},
                                three = {{191, 8, 10, 20}, {206, 8, 10, 20}, {221, 8, 10, 20}},
                                wide = {{300, 8, 30, 24}};
    std::vector<cv::Rect> blocks;
    for (const auto* row : {&q, &p, &single, &three, &wide}) blocks.insert(blocks.end(), row->begin(), row->end());
    cv::Mat sharpened = panel(340, 48, blocks);
    cv::Mat plain(sharpened.size(), CV_8UC1, cv::Scalar(ground));
    cv::dnn::Net net = loadNetwork(pixelNetwork(12, 12, 3, rejectBlack));

    RegionReport report;
    EXPECT_EQ(readRegion(sharpened, plain, net, &report), "");
    EXPECT_EQ(lineRects(report), (std::vector<cv::Rect>{lineAround(three), lineAround(single), lineAround(p),
                                                         lineAround(q)}));
}

TEST(RecognizeRegion, ManyLinesOfEqualAreaKeepTheirTakingOrder) {
    // Twenty one-block lines of area 312 each, alternately 26 and 24 rows high: taken first the tall ones from
    // left to right, then the short ones.
    std::vector<cv::Rect> blocks, tall, short_;
    for (int i = 0; i < 20; ++i) {
        const cv::Rect block = i % 2 ? cv::Rect(10 + 50 * i, 8, 11, 22) : cv::Rect(10 + 50 * i, 8, 10, 24);
        blocks.push_back(block);
        (i % 2 ? short_ : tall).push_back(block);
    }
    cv::Mat sharpened = panel(1010, 40, blocks);
    cv::Mat plain(sharpened.size(), CV_8UC1, cv::Scalar(ground));
    cv::dnn::Net net = loadNetwork(pixelNetwork(12, 12, 3, rejectBlack));

    RegionReport report;
    readRegion(sharpened, plain, net, &report);
    std::vector<cv::Rect> expected;
    for (const auto* row : {&tall, &short_}) {
        for (const cv::Rect& block : *row) expected.push_back(lineAround({block}));
    }
    EXPECT_EQ(lineRects(report), expected);
}

TEST(RecognizeRegion, ScoresCandidatesOnThePlainImage) {
    // In the sharpened image the block has a light stripe and is read as no character in both polarities; in
    // the plain image it is uniform and, inverted, 14 white columns: a 5.
    const cv::Rect block(10, 8, 14, 24);
    cv::Mat sharpened = panel(40, 40, {block});
    sharpened(cv::Rect(16, 8, 2, 24)).setTo(80);
    cv::Mat plain = panel(40, 40, {block});
    cv::dnn::Net net = loadNetwork(widthNetwork());

    RegionReport report;
    EXPECT_EQ(readRegion(sharpened, plain, net, &report), "5");
    const cv::Rect padded = block + cv::Point(1, 1);
    EXPECT_NE(std::find(report.accepted.begin(), report.accepted.end(), padded), report.accepted.end());
}

TEST(RecognizeRegion, GlyphsOfNoCharacterLeaveNoTrace) {
    const std::vector<cv::Rect> blocks = blockRow(10, {6, 12, 3, 14});  // read as 3, none, the point, 5
    cv::Mat sharpened = panel(80, 40, blocks);
    cv::Mat plain = sharpened.clone();
    cv::dnn::Net net = loadNetwork(widthNetwork());

    RegionReport report;
    EXPECT_EQ(readRegion(sharpened, plain, net, &report), "3.5");
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(report.lines[0].rect, lineAround(blocks));
    const std::vector<int> classes = glyphClasses(report.lines[0]);
    ASSERT_EQ(classes.size(), 4u);
    EXPECT_EQ(classes[0], 3);
    EXPECT_GT(classes[1], 10);
    EXPECT_EQ(classes[2], 10);
    EXPECT_EQ(classes[3], 5);
}

TEST(RecognizeRegion, LineWithoutCharactersHandsOnToTheNextLine) {
    // The larger line's blocks are 10 columns wide where the components are found and so are read as 2 when
    // scored, but 12 wide in the plain image, where their glyphs are cut: no character. The smaller line reads 12.
    const std::vector<cv::Rect> larger = blockRow(10, {10, 10, 10}), smaller = blockRow(116, {8, 10});
    std::vector<cv::Rect> blocks = larger;
    blocks.insert(blocks.end(), smaller.begin(), smaller.end());
    cv::Mat sharpened = panel(150, 40, blocks);
    std::vector<cv::Rect> plainBlocks = smaller;
    for (const cv::Rect& block : larger) plainBlocks.emplace_back(block.x - 1, block.y, block.width + 2, block.height);
    cv::Mat plain = panel(150, 40, plainBlocks);
    cv::dnn::Net net = loadNetwork(widthNetwork());

    RegionReport report;
    EXPECT_EQ(readRegion(sharpened, plain, net, &report), "12");
    ASSERT_EQ(lineRects(report), (std::vector<cv::Rect>{lineAround(larger), lineAround(smaller)}));
    EXPECT_EQ(report.lines[0].glyphs.size(), 3u);
    for (const GlyphReport& glyph : report.lines[0].glyphs) EXPECT_GT(glyph.classIndex, 10);
    EXPECT_EQ(glyphClasses(report.lines[1]), (std::vector<int>{1, 2}));
}

TEST(RecognizeRegion, FirstLineWithCharactersEndsTheRegion) {
    const std::vector<cv::Rect> larger = blockRow(10, {10, 10, 10}), smaller = blockRow(116, {8, 10});
    std::vector<cv::Rect> blocks = larger;
    blocks.insert(blocks.end(), smaller.begin(), smaller.end());
    cv::Mat sharpened = panel(150, 40, blocks);
    cv::Mat plain = sharpened.clone();
    cv::dnn::Net net = loadNetwork(widthNetwork());

    RegionReport report;
    EXPECT_EQ(readRegion(sharpened, plain, net, &report), "222");
    EXPECT_EQ(lineRects(report), (std::vector<cv::Rect>{lineAround(larger)}));
}

TEST(RecognizeRegion, RegionBelowTheContrastGateMakesNoNetworkCall) {
    cv::dnn::Net empty;  // any use of it throws
    const std::vector<cv::Rect> blocks = blockRow(10, {8, 10});
    for (int blockValue : {101, 124}) {  // 23 grey levels below the panel
        cv::Mat sharpened(40, 60, CV_8UC1, cv::Scalar(124));
        for (const cv::Rect& block : blocks) sharpened(block).setTo(blockValue);
        cv::Mat plain = sharpened.clone();
        EXPECT_EQ(readRegion(sharpened, plain, empty), "") << blockValue;
    }

    // At 24 levels the same blocks reach the network.
    cv::Mat sharpened(40, 60, CV_8UC1, cv::Scalar(124));
    for (const cv::Rect& block : blocks) sharpened(block).setTo(100);
    cv::Mat plain = sharpened.clone();
    EXPECT_THROW(readRegion(sharpened, plain, empty), cv::Exception);
}

}  // namespace
}  // namespace readout::testing
