// Line-to-glyph segmentation (segmentGlyphs).
#include <bitset>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "glyphs/binarize_local.h"
#include "glyphs/glyph_pair.h"
#include "glyphs/segment_glyphs.h"
#include "support/fixture_networks.h"

namespace readout::testing {
namespace {

using Boxes = std::vector<cv::Rect>;

cv::dnn::Net& rejectingNet() {
    static cv::dnn::Net net = loadNetwork(constantNetwork(11));
    return net;
}

bool same(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

Boxes boxesOf(const std::vector<Glyph>& glyphs) {
    Boxes boxes;
    for (const Glyph& g : glyphs) boxes.push_back(g.box);
    return boxes;
}

// A region image of random pixels with the given line drawn into it at lineRect.
cv::Mat regionWith(const cv::Mat& line, const cv::Rect& lineRect, const cv::Size& size) {
    cv::Mat region(size, CV_8UC1);
    cv::RNG rng(size.area() + lineRect.x);
    rng.fill(region, cv::RNG::UNIFORM, 0, 256);
    line.copyTo(region(lineRect));
    return region;
}

// Each glyph's entry is makeGlyphPair's for its box on the line as it is after the call, with the given polarity.
void expectEntries(const std::vector<Glyph>& glyphs, const cv::Mat& grayLineAfter, const std::vector<bool>& inverts) {
    ASSERT_EQ(glyphs.size(), inverts.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const auto expected = makeGlyphPair(grayLineAfter, glyphs[i].box, inverts[i]);
        ASSERT_TRUE(expected.has_value()) << "glyph " << i;
        ASSERT_EQ(glyphs[i].images.size(), 2u);
        EXPECT_TRUE(same(glyphs[i].images[0], (*expected)[0])) << "glyph image " << i;
        EXPECT_TRUE(same(glyphs[i].images[1], (*expected)[1])) << "complement image " << i;
    }
}

// A 60 x 20 line: two blocks at columns 10-19 and 30-39, rows 3-16.
cv::Mat twoBlockLine(int ground, int blocks) {
    cv::Mat line(20, 60, CV_8UC1, cv::Scalar(ground));
    line(cv::Rect(10, 3, 10, 14)).setTo(blocks);
    line(cv::Rect(30, 3, 10, 14)).setTo(blocks);
    return line;
}

const Boxes twoBlockBoxes{{10, 3, 10, 14}, {30, 3, 10, 14}};

TEST(SegmentGlyphs, DarkBlocksOnALightGroundAreInverted) {
    const cv::Mat line = twoBlockLine(220, 30);
    const cv::Mat blocks = line == 30;
    ASSERT_TRUE(same(binarizeLocal(line), 255 - blocks)) << "the binary line is 0 exactly on the blocks";

    const cv::Rect lineRect(13, 9, 60, 20);
    cv::Mat region = regionWith(line, lineRect, {90, 40});
    const cv::Mat before = region.clone();
    const std::vector<Glyph> glyphs = segmentGlyphs(lineRect, region, rejectingNet());

    EXPECT_EQ(boxesOf(glyphs), twoBlockBoxes);
    // Inside lineRect the region holds 255 minus its old pixels; outside it is unchanged.
    cv::Mat expected = before.clone();
    cv::bitwise_not(before(lineRect), expected(lineRect));
    EXPECT_TRUE(same(region, expected));
    // After the inversion the strokes are white on black and no glyph is inverted again.
    expectEntries(glyphs, region(lineRect), {false, false});
    // A block of one level: the glyph image is all 0 and the complement 255 in its 17 glyph columns.
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(cv::countNonZero(glyphs[0].images[0]), 0);
    EXPECT_EQ(cv::countNonZero(glyphs[0].images[1]), 17 * 24);
}

TEST(SegmentGlyphs, LightBlocksOnADarkGroundAreLeftAsTheyAre) {
    const cv::Mat line = twoBlockLine(30, 220);
    cv::Mat expectedBinary = line == 220;
    expectedBinary.colRange(58, 60).setTo(255);
    ASSERT_TRUE(same(binarizeLocal(line), expectedBinary))
        << "the binary line is 255 on the blocks and on columns 58 and 59";

    const cv::Rect lineRect(0, 5, 60, 20);
    cv::Mat region = regionWith(line, lineRect, {60, 30});
    const cv::Mat before = region.clone();
    const std::vector<Glyph> glyphs = segmentGlyphs(lineRect, region, rejectingNet());

    // Two white samples of seven: no inversion. Columns 58 and 59 are erased as a bar.
    EXPECT_EQ(boxesOf(glyphs), twoBlockBoxes);
    EXPECT_TRUE(same(region, before));
    expectEntries(glyphs, region(lineRect), {false, false});
}

TEST(SegmentGlyphs, InvertedPixelsStayForLaterLines) {
    const cv::Mat line = twoBlockLine(220, 30);
    const cv::Rect lineRect(2, 2, 60, 20);
    cv::Mat region = regionWith(line, lineRect, {70, 30});
    const cv::Mat before = region.clone();
    const std::vector<Glyph> first = segmentGlyphs(lineRect, region, rejectingNet());
    // The same line again reads light on dark now, is not inverted back, and gives the same glyphs.
    const cv::Mat afterFirst = region.clone();
    const std::vector<Glyph> second = segmentGlyphs(lineRect, region, rejectingNet());
    EXPECT_TRUE(same(region, afterFirst));
    EXPECT_EQ(boxesOf(second), boxesOf(first));
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(same(second[i].images[0], first[i].images[0]));
        EXPECT_TRUE(same(second[i].images[1], first[i].images[1]));
    }
    EXPECT_FALSE(same(region, before));
}

// --- the seven line samples --------------------------------------------------------------------------------------

// A 61 x 21 line of middle grey with a white (255) or black (0) dot at each of the seven sample positions, as
// `white` says, plus decoys next to them that must not count: the middle of the right column (white), column 31
// beside the middle column C / 2 = 30 (black) and row 11 below R / 2 = 10 (black).
struct SevenSamples {
    static constexpr int rows = 21;
    static constexpr int cols = 61;
    static inline const cv::Point positions[7] = {{0, 0},  {30, 0},  {60, 0}, {0, 20},
                                                  {30, 20}, {60, 20}, {0, 10}};  // (x, y)
    static cv::Mat line(std::bitset<7> white) {
        cv::Mat line(rows, cols, CV_8UC1, cv::Scalar(128));
        line.at<uchar>(10, 60) = 255;
        line.at<uchar>(0, 31) = 0;
        line.at<uchar>(20, 31) = 0;
        line.at<uchar>(11, 0) = 0;
        for (int i = 0; i < 7; ++i) line.at<uchar>(positions[i]) = white[i] ? 255 : 0;
        return line;
    }
};

TEST(SegmentGlyphs, FourWhiteLineSamplesOfSevenInvertTheLine) {
    const cv::Rect lineRect(3, 4, SevenSamples::cols, SevenSamples::rows);
    for (unsigned bits = 0; bits < 128; ++bits) {
        const std::bitset<7> white(bits);
        const cv::Mat line = SevenSamples::line(white);
        const cv::Mat binary = binarizeLocal(line);
        for (int i = 0; i < 7; ++i)
            ASSERT_EQ(binary.at<uchar>(SevenSamples::positions[i]), white[i] ? 255 : 0) << "fixture, sample " << i;
        ASSERT_EQ(binary.at<uchar>(10, 60), 255) << "fixture, decoy";

        cv::Mat region = regionWith(line, lineRect, {70, 30});
        const cv::Mat before = region.clone();
        segmentGlyphs(lineRect, region, rejectingNet());
        cv::Mat expected = before.clone();
        const bool inverts = white.count() >= 4;
        if (inverts) cv::bitwise_not(before(lineRect), expected(lineRect));
        EXPECT_TRUE(same(region, expected)) << white.count() << " white samples (" << white << ")";
    }
}

// --- the five glyph samples --------------------------------------------------------------------------------------

// A 16 x 30 line, light on dark: a body at rows 8-21, columns 1-14, two dots that give every box the full height
// (at (3, 0) and (11, 29), on no sample column), and a dot or ground at each of the five glyph sample positions of
// a box spanning the line: (0, 0), (15, 0), (0, 29), (15, 29) and (7, 29), as (x, y). With both dots of column 0
// off the box starts at column 1, and with both of column 15 off it ends at 14; either way the samples are taken at
// columns 0 and 15 and 7.
struct FiveSamples {
    static constexpr int rows = 30;
    static constexpr int cols = 16;
    static inline const cv::Point positions[5] = {{0, 0}, {15, 0}, {0, 29}, {15, 29}, {7, 29}};
    static inline const cv::Point lineOnly[3] = {{8, 0}, {8, 29}, {0, 15}};  // line samples that stay black
    static cv::Mat line(std::bitset<5> white) {
        cv::Mat line(rows, cols, CV_8UC1, cv::Scalar(30));
        line(cv::Rect(1, 8, 14, 14)).setTo(220);
        line.at<uchar>(0, 3) = 220;
        line.at<uchar>(29, 11) = 220;
        for (int i = 0; i < 5; ++i)
            if (white[i]) line.at<uchar>(positions[i]) = 220;
        return line;
    }
};

TEST(SegmentGlyphs, ThreeWhiteGlyphSamplesOfFiveInvertTheGlyph) {
    const cv::Rect lineRect(5, 1, FiveSamples::cols, FiveSamples::rows);
    int checked = 0;
    for (unsigned bits = 0; bits < 32; ++bits) {
        const std::bitset<5> white(bits);
        const cv::Mat line = FiveSamples::line(white);
        const cv::Mat binary = binarizeLocal(line);
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(binary.at<uchar>(FiveSamples::positions[i]), white[i] ? 255 : 0) << "fixture, sample " << i;
        for (const cv::Point& p : FiveSamples::lineOnly) ASSERT_EQ(binary.at<uchar>(p), 0) << "fixture";
        // The four corners are line samples too; all four white would invert the whole line.
        const bool lineInverts = white[0] && white[1] && white[2] && white[3];
        if (lineInverts) continue;

        cv::Mat region = regionWith(line, lineRect, {30, 40});
        const cv::Mat before = region.clone();
        const std::vector<Glyph> glyphs = segmentGlyphs(lineRect, region, rejectingNet());
        EXPECT_TRUE(same(region, before));
        ASSERT_EQ(glyphs.size(), 1u) << white;
        const int x = white[0] || white[2] ? 0 : 1;
        const int right = white[1] || white[3] ? 16 : 15;
        EXPECT_EQ(glyphs[0].box, cv::Rect(x, 0, right - x, 30)) << white;
        const bool inverts = white.count() >= 3;
        expectEntries(glyphs, region(lineRect), {inverts});
        // The polarity is visible: the other choice gives another glyph image.
        const auto other = makeGlyphPair(region(lineRect), glyphs[0].box, !inverts);
        EXPECT_FALSE(same(glyphs[0].images[0], (*other)[0]));
        ++checked;
    }
    EXPECT_EQ(checked, 30);  // 32 subsets less the two with all four corners white
}

TEST(SegmentGlyphs, BoxesAtTheEdgesAreSampledAtTheFirstAndLastColumn) {
    const cv::Rect lineRect(0, 0, FiveSamples::cols, FiveSamples::rows);
    // Box from column 0 (x = 0): the samples of column 0 are inside the box. Three white: inverted.
    {
        cv::Mat region = FiveSamples::line(std::bitset<5>("10101"));  // (0, 0), (0, 29), (7, 29)
        const std::vector<Glyph> glyphs = segmentGlyphs(lineRect, region, rejectingNet());
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].box.x, 0);
        expectEntries(glyphs, region, {true});
    }
    // Box to the last column (x + w = C): sampled at C - 1. Three white: inverted.
    {
        cv::Mat region = FiveSamples::line(std::bitset<5>("11010"));  // (15, 0), (15, 29), (7, 29)
        const std::vector<Glyph> glyphs = segmentGlyphs(lineRect, region, rejectingNet());
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].box.br().x, FiveSamples::cols);
        expectEntries(glyphs, region, {true});
    }
    // Two white of the edge column: not inverted.
    {
        cv::Mat region = FiveSamples::line(std::bitset<5>("01010"));  // (15, 0), (15, 29)
        const std::vector<Glyph> glyphs = segmentGlyphs(lineRect, region, rejectingNet());
        ASSERT_EQ(glyphs.size(), 1u);
        expectEntries(glyphs, region, {false});
    }
}

// --- entries -----------------------------------------------------------------------------------------------------

TEST(SegmentGlyphs, NarrowBoxesYieldNoEntryAndLeaveNoGap) {
    // A 40 x 30 line, light on dark: a tall glyph at columns 5-12 from row 0 to row 29 (with a gap at rows 13-15,
    // so no column is a full bar), a dot one column wide at column 20 and one two columns wide at 26-27. Every box
    // is 30 high: 1 x 24 / 30 < 1 gives no entry, 2 x 24 / 30 = 1.6 gives one.
    cv::Mat line(30, 40, CV_8UC1, cv::Scalar(30));
    line(cv::Rect(5, 0, 8, 13)).setTo(220);
    line(cv::Rect(5, 16, 8, 14)).setTo(220);
    line(cv::Rect(20, 12, 1, 6)).setTo(220);
    line(cv::Rect(26, 12, 2, 6)).setTo(220);
    ASSERT_TRUE(same(binarizeLocal(line), line == 220)) << "fixture: the binary line is the strokes";

    const cv::Rect lineRect(4, 3, 40, 30);
    cv::Mat region = regionWith(line, lineRect, {50, 40});
    const std::vector<Glyph> glyphs = segmentGlyphs(lineRect, region, rejectingNet());
    EXPECT_EQ(boxesOf(glyphs), (Boxes{{5, 0, 8, 30}, {26, 0, 2, 30}}));
    expectEntries(glyphs, region(lineRect), {false, false});
}

TEST(SegmentGlyphs, EntriesComeOutLeftToRight) {
    // Light blocks of several widths on a dark ground; a wide one is split by the 0.58 cut.
    cv::Mat line(24, 120, CV_8UC1, cv::Scalar(25));
    const int xs[] = {4, 22, 38, 70, 96};
    const int ws[] = {8, 10, 30, 6, 12};
    for (int i = 0; i < 5; ++i) line(cv::Rect(xs[i], 3, ws[i], 18)).setTo(230);
    ASSERT_TRUE(same(binarizeLocal(line), line == 230)) << "fixture: the binary line is the blocks";
    const cv::Rect lineRect(0, 0, 120, 24);
    cv::Mat region = line.clone();
    const std::vector<Glyph> glyphs = segmentGlyphs(lineRect, region, rejectingNet());
    EXPECT_EQ(boxesOf(glyphs), (Boxes{{4, 3, 8, 18},
                                      {22, 3, 10, 18},
                                      {38, 3, 10, 18},
                                      {48, 3, 10, 18},
                                      {58, 3, 10, 18},
                                      {70, 3, 6, 18},
                                      {96, 3, 12, 18}}));
    for (const Glyph& g : glyphs) {
        ASSERT_EQ(g.images.size(), 2u);
        for (const cv::Mat& image : g.images) {
            EXPECT_EQ(image.size(), cv::Size(24, 24));
            EXPECT_EQ(image.type(), CV_8UC1);
        }
    }
}

TEST(SegmentGlyphs, LineWithoutWhiteAfterErasureYieldsNothing) {
    // One grey level binarises to all white, which is inverted to all black: no boxes.
    cv::Mat flat(20, 50, CV_8UC1, cv::Scalar(140));
    EXPECT_TRUE(segmentGlyphs(cv::Rect(0, 0, 50, 20), flat, rejectingNet()).empty());
    EXPECT_EQ(cv::countNonZero(flat != 115), 0) << "inverted in place";
}

TEST(SegmentGlyphs, LineOutsideTheRegionRaises) {
    cv::Mat region(20, 20, CV_8UC1, cv::Scalar(0));
    EXPECT_THROW(segmentGlyphs(cv::Rect(10, 0, 20, 10), region, rejectingNet()), cv::Exception);
}

}  // namespace
}  // namespace readout::testing
