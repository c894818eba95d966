// Glyph boxes by column projection, bar erasure, and the split of touching glyphs.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "classify/classify_glyph.h"
#include "glyphs/glyph_boxes.h"
#include "glyphs/glyph_pair.h"
#include "support/fixture_networks.h"

namespace readout::testing {
namespace {

using Boxes = std::vector<cv::Rect>;

std::string show(const Boxes& boxes) {
    std::string text;
    for (const cv::Rect& b : boxes)
        text += "(" + std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.width) + "," +
                std::to_string(b.height) + ") ";
    return text;
}

// Every network these tests need is small; load each once.
cv::dnn::Net& constantNet(int classIndex) {
    static std::vector<cv::dnn::Net> nets(fixtureClasses);
    if (nets[classIndex].empty()) nets[classIndex] = loadNetwork(constantNetwork(classIndex));
    return nets[classIndex];
}

cv::Mat blackLine(int rows, int cols) { return cv::Mat(rows, cols, CV_8UC1, cv::Scalar(0)); }

void white(cv::Mat& line, int x, int y, int w, int h) { line(cv::Rect(x, y, w, h)).setTo(255); }
void fullColumns(cv::Mat& line, int x, int w) { line.colRange(x, x + w).setTo(255); }

cv::Mat someGray(const cv::Size& size) {
    cv::Mat gray(size, CV_8UC1);
    cv::RNG rng(size.area());
    rng.fill(gray, cv::RNG::UNIFORM, 0, 256);
    return gray;
}

Boxes glyphBoxes(cv::Mat& binary, int classIndex = 11) {
    return findGlyphBoxes(binary, someGray(binary.size()), constantNet(classIndex));
}

bool allBlack(const cv::Mat& image) { return cv::countNonZero(image) == 0; }
bool same(const cv::Mat& a, const cv::Mat& b) { return cv::countNonZero(a != b) == 0; }

// --- bar erasure -------------------------------------------------------------------------------------------------

TEST(FindGlyphBoxes, FullColumnAtTheLeftEdgeBeforeAnEmptyColumnIsErased) {
    cv::Mat line = blackLine(10, 20);
    fullColumns(line, 0, 1);
    white(line, 5, 2, 4, 6);
    const Boxes boxes = glyphBoxes(line);
    EXPECT_EQ(boxes, (Boxes{{5, 2, 4, 6}})) << show(boxes);
    EXPECT_TRUE(allBlack(line.col(0))) << "the bar stays in binaryLine";
    EXPECT_EQ(cv::countNonZero(line), 24) << "the glyph is untouched";
}

TEST(FindGlyphBoxes, FullColumnAtTheLeftEdgeBeforeAPartlyWhiteColumnStays) {
    cv::Mat line = blackLine(10, 20);
    fullColumns(line, 0, 1);
    white(line, 1, 3, 1, 3);
    white(line, 5, 2, 4, 6);
    const cv::Mat before = line.clone();
    const Boxes boxes = glyphBoxes(line);
    // The kept column is white from top to bottom, so every box spans the whole height.
    EXPECT_EQ(boxes, (Boxes{{0, 0, 2, 10}, {5, 0, 4, 10}})) << show(boxes);
    EXPECT_TRUE(same(line, before));
}

TEST(FindGlyphBoxes, ThreeFullColumnsBetweenEmptyColumnsAreErased) {
    cv::Mat line = blackLine(12, 30);
    white(line, 2, 2, 4, 8);
    fullColumns(line, 10, 3);
    white(line, 18, 3, 4, 6);
    const Boxes boxes = glyphBoxes(line);
    EXPECT_EQ(boxes, (Boxes{{2, 2, 4, 8}, {18, 2, 4, 8}})) << show(boxes);
    EXPECT_TRUE(allBlack(line.colRange(10, 13)));
}

TEST(FindGlyphBoxes, TwoFullColumnsAtTheRightEdgeAfterAnEmptyColumnAreErased) {
    cv::Mat line = blackLine(10, 20);
    white(line, 3, 1, 4, 8);
    fullColumns(line, 18, 2);
    const Boxes boxes = glyphBoxes(line);
    EXPECT_EQ(boxes, (Boxes{{3, 1, 4, 8}})) << show(boxes);
    EXPECT_TRUE(allBlack(line.colRange(17, 20)));
}

TEST(FindGlyphBoxes, LineOfOnlyBarsYieldsNoBoxes) {
    cv::Mat line = blackLine(8, 25);
    fullColumns(line, 0, 2);
    fullColumns(line, 5, 1);
    fullColumns(line, 7, 1);  // its left neighbour, column 6, is empty
    fullColumns(line, 12, 4);
    fullColumns(line, 24, 1);
    EXPECT_TRUE(glyphBoxes(line).empty());
    EXPECT_TRUE(allBlack(line));

    cv::Mat allWhite(8, 25, CV_8UC1, cv::Scalar(255));
    EXPECT_TRUE(glyphBoxes(allWhite).empty()) << "one bar from edge to edge";
    EXPECT_TRUE(allBlack(allWhite));
}

TEST(FindGlyphBoxes, FullRunWhoseLeftNeighbourIsPartlyWhiteIsKept) {
    cv::Mat line = blackLine(10, 20);
    white(line, 4, 2, 1, 4);
    fullColumns(line, 5, 2);
    const cv::Mat before = line.clone();
    const Boxes boxes = glyphBoxes(line);
    EXPECT_EQ(boxes, (Boxes{{4, 0, 3, 10}})) << show(boxes);
    EXPECT_TRUE(same(line, before));
}

TEST(FindGlyphBoxes, FullRunFollowedByAPartlyWhiteColumnIsKept) {
    cv::Mat line = blackLine(10, 20);
    fullColumns(line, 10, 2);
    white(line, 12, 5, 1, 2);
    const cv::Mat before = line.clone();
    const Boxes boxes = glyphBoxes(line);
    EXPECT_EQ(boxes, (Boxes{{10, 0, 3, 10}})) << show(boxes);
    EXPECT_TRUE(same(line, before));
}

TEST(FindGlyphBoxes, ScanGoesOnAfterTheColumnThatEndsARun) {
    // full 3, partly white 4, full 5, empty 6: the run at 3 is kept (it ends on a partly white column) and the
    // run at 5 is no bar either (its left neighbour is partly white). One box, 3 to 5.
    cv::Mat kept = blackLine(10, 12);
    fullColumns(kept, 3, 1);
    white(kept, 4, 4, 1, 2);
    fullColumns(kept, 5, 1);
    EXPECT_EQ(glyphBoxes(kept), (Boxes{{3, 0, 3, 10}}));

    // full 3, empty 4, full 5, empty 6: two bars, both erased.
    cv::Mat erased = blackLine(10, 12);
    fullColumns(erased, 3, 1);
    fullColumns(erased, 5, 1);
    white(erased, 9, 2, 2, 3);
    EXPECT_EQ(glyphBoxes(erased), (Boxes{{9, 2, 2, 3}}));
    EXPECT_TRUE(allBlack(erased.colRange(0, 9)));
}

TEST(FindGlyphBoxes, ErasesBarsOnAViewOfALargerImage) {
    cv::Mat parent = blackLine(20, 40);
    cv::Mat line = parent(cv::Rect(5, 4, 20, 10));
    fullColumns(line, 0, 1);
    white(line, 6, 2, 3, 5);
    parent.at<uchar>(3, 5) = 255;  // above the view
    EXPECT_EQ(glyphBoxes(line), (Boxes{{6, 2, 3, 5}}));
    EXPECT_TRUE(allBlack(line.col(0)));
    EXPECT_EQ(parent.at<uchar>(3, 5), 255);
}

// --- boxes -------------------------------------------------------------------------------------------------------

TEST(FindGlyphBoxes, BoxesShareTheVerticalExtentOfTheLine) {
    cv::Mat line = blackLine(20, 24);
    white(line, 3, 2, 8, 16);    // a tall glyph, rows 2 to 17
    white(line, 14, 14, 2, 3);   // a point, rows 14 to 16
    white(line, 19, 6, 3, 2);    // a dash
    const Boxes boxes = glyphBoxes(line);
    EXPECT_EQ(boxes, (Boxes{{3, 2, 8, 16}, {14, 2, 2, 16}, {19, 2, 3, 16}})) << show(boxes);
}

TEST(FindGlyphBoxes, MaximalRunsOfColumnsLeftToRight) {
    cv::Mat line = blackLine(12, 30);
    white(line, 0, 3, 2, 4);    // touches the left edge
    white(line, 5, 1, 1, 2);    // one column
    white(line, 6, 8, 2, 3);    // joins the column before: one run 5 to 7
    white(line, 26, 2, 4, 9);   // touches the right edge
    const Boxes boxes = glyphBoxes(line);
    EXPECT_EQ(boxes, (Boxes{{0, 1, 2, 10}, {5, 1, 3, 10}, {26, 1, 4, 10}})) << show(boxes);
}

TEST(FindGlyphBoxes, BlackLineYieldsNoBoxes) {
    cv::Mat line = blackLine(15, 40);
    EXPECT_TRUE(glyphBoxes(line).empty());
}

TEST(FindGlyphBoxes, BoxOfRatioExactlyPointEightyFiveIsNotSplit) {
    cv::Mat line = blackLine(44, 50);
    white(line, 3, 2, 34, 40);
    // A network that reads everything would make any split win; a network that reads nothing makes the 0.58 cut
    // win. Neither may split a box of ratio 0.85.
    for (const int classIndex : {3, 11}) {
        cv::Mat copy = line.clone();
        EXPECT_EQ(glyphBoxes(copy, classIndex), (Boxes{{3, 2, 34, 40}}));
    }
    // Both cuts of a 34 x 40 box would be the box itself, so the answer alone cannot tell; the box must not even
    // be shown to the classifier. An empty network raises at the first vote.
    cv::dnn::Net none;
    cv::Mat copy = line.clone();
    EXPECT_EQ(findGlyphBoxes(copy, someGray(line.size()), none), (Boxes{{3, 2, 34, 40}}));
    cv::Mat wider = blackLine(44, 50);
    white(wider, 3, 2, 35, 40);
    EXPECT_THROW(findGlyphBoxes(wider, someGray(wider.size()), none), cv::Exception);
}

TEST(FindGlyphBoxes, BoxWiderThanPointEightyFiveIsSplit) {
    cv::Mat line = blackLine(44, 50);
    white(line, 3, 2, 35, 40);
    for (const int classIndex : {3, 11}) {
        cv::Mat copy = line.clone();
        const Boxes boxes = glyphBoxes(copy, classIndex);
        EXPECT_EQ(boxes, (Boxes{{3, 2, 17, 40}, {20, 2, 18, 40}})) << show(boxes);
    }
}

TEST(FindGlyphBoxes, PiecesTakeThePlaceOfTheirBox) {
    cv::Mat line = blackLine(44, 120);
    white(line, 2, 5, 10, 30);    // narrow
    white(line, 20, 2, 60, 40);   // wide: 0.58 cut of three pieces wins when everything reads
    white(line, 90, 10, 12, 20);  // narrow
    const Boxes boxes = glyphBoxes(line, 7);
    EXPECT_EQ(boxes, (Boxes{{2, 2, 10, 40}, {20, 2, 20, 40}, {40, 2, 20, 40}, {60, 2, 20, 40}, {90, 2, 12, 40}}))
        << show(boxes);
}

// --- cuts ----------------------------------------------------------------------------------------------------------

struct Piece {
    int x, width;
};

Boxes piecesOf(const cv::Rect& box, std::initializer_list<Piece> pieces) {
    Boxes boxes;
    for (const Piece& p : pieces) boxes.emplace_back(p.x, box.y, p.width, box.height);
    return boxes;
}

TEST(CutBox, CutsOfKnownBoxes) {
    const cv::Rect b35(3, 2, 35, 40);
    EXPECT_EQ(cutBox(b35, 0.58), piecesOf(b35, {{3, 17}, {20, 18}}));
    EXPECT_EQ(cutBox(b35, 0.68), piecesOf(b35, {{3, 35}}));

    const cv::Rect b60(10, 1, 60, 40);
    EXPECT_EQ(cutBox(b60, 0.58), piecesOf(b60, {{10, 20}, {30, 20}, {50, 20}}));
    EXPECT_EQ(cutBox(b60, 0.68), piecesOf(b60, {{10, 30}, {40, 30}}));

    // s = 50 / 3: the third piece starts at trunc(x + 33.33) and ends at the box's edge, so x + 32 is uncovered.
    const cv::Rect b50(0, 0, 50, 30);
    EXPECT_EQ(cutBox(b50, 0.58), piecesOf(b50, {{0, 16}, {16, 16}, {33, 17}}));
    EXPECT_EQ(cutBox(b50, 0.68), piecesOf(b50, {{0, 25}, {25, 25}}));

    const cv::Rect b101(4, 0, 101, 100);
    EXPECT_EQ(cutBox(b101, 0.58), piecesOf(b101, {{4, 50}, {54, 51}}));
    EXPECT_EQ(cutBox(b101, 0.68), piecesOf(b101, {{4, 101}}));
}

TEST(CutBox, OffsetIsARunningSum) {
    // 48 x 9 at 0.58: n = 9, s = 16/3. After six additions the offset is 31.999999999999996, not 32 = 6 x s, so
    // the seventh piece starts at column 31.
    const cv::Rect atZero(0, 0, 48, 9);
    EXPECT_EQ(cutBox(atZero, 0.58),
              piecesOf(atZero, {{0, 5}, {5, 5}, {10, 5}, {16, 5}, {21, 5}, {26, 5}, {31, 5}, {37, 5}, {42, 6}}));
    // At x = 7 the sum 7 + 31.999999999999996 rounds to 39.0 in double precision: the piece's x is trunc(x + D).
    const cv::Rect atSeven(7, 3, 48, 9);
    EXPECT_EQ(cutBox(atSeven, 0.58),
              piecesOf(atSeven, {{7, 5}, {12, 5}, {17, 5}, {23, 5}, {28, 5}, {33, 5}, {39, 5}, {44, 5}, {49, 6}}));
}

TEST(CutBox, MatchesTheDocumentsStepsOnManyBoxes) {
    cv::RNG rng(31);
    for (int trial = 0; trial < 3000; ++trial) {
        const int h = rng.uniform(1, 120);
        const int w = rng.uniform(static_cast<int>(0.85 * h) + 1, 6 * h + 2);
        if (static_cast<double>(w) / h <= 0.85) continue;
        const cv::Rect box(rng.uniform(0, 500), rng.uniform(0, 50), w, h);
        for (const double q : {0.58, 0.68}) {
            const int n = static_cast<int>(static_cast<double>(w) / h / q + 0.5);
            const double s = static_cast<double>(w) / n;
            Boxes expected;
            double D = 0.0;
            for (int i = 0; i < n; ++i) {
                const int width = i < n - 1 ? static_cast<int>(s) : w - static_cast<int>(D);
                expected.emplace_back(static_cast<int>(box.x + D), box.y, width, h);
                D += s;
            }
            const Boxes actual = cutBox(box, q);
            ASSERT_EQ(actual, expected) << w << " x " << h << " at " << box.x << ", ratio " << q;
            ASSERT_GE(actual.size(), 1u);
            EXPECT_EQ(actual.back().br().x, box.br().x);
        }
    }
}

// --- votes ---------------------------------------------------------------------------------------------------------

// The votes of one cut, counted as the Part's step 3 says: pieces with an entry that read as a character.
int votesOf(const Boxes& pieces, const cv::Mat& gray, cv::dnn::Net& net) {
    int votes = 0;
    for (const cv::Rect& piece : pieces) {
        const auto entry = makeGlyphPair(gray, piece, false);
        if (entry && classifyGlyph(*entry, net) <= 10) ++votes;
    }
    return votes;
}

// Runs the split and checks first that the network gives the two cuts the intended votes.
Boxes split(const cv::Rect& box, const cv::Mat& gray, cv::dnn::Net& net, int votes58, int votes68) {
    EXPECT_EQ(votesOf(cutBox(box, 0.58), gray, net), votes58) << "fixture: votes of the 0.58 cut";
    EXPECT_EQ(votesOf(cutBox(box, 0.68), gray, net), votes68) << "fixture: votes of the 0.68 cut";
    const cv::Mat before = gray.clone();
    Boxes pieces = splitTouchingGlyphs(box, gray, net);
    EXPECT_TRUE(same(gray, before)) << "the grey line was written to";
    return pieces;
}

TEST(SplitTouchingGlyphs, OneVoteEachKeepsTheFirstCut) {
    // 35 x 40: the 0.58 pieces scale to 10 and 11 columns (glyph columns 7-16 and 7-17), the whole box to 21
    // (columns 2-22). Column 17 is a glyph column for the 11-column piece and the whole box only.
    const cv::Rect box(3, 2, 35, 40);
    const cv::Mat gray = someGray({45, 44});
    cv::dnn::Net net = loadNetwork(glyphColumnNetwork(17, 4));
    EXPECT_EQ(split(box, gray, net, 1, 1), cutBox(box, 0.58));
}

TEST(SplitTouchingGlyphs, MoreVotesWin) {
    const cv::Rect box(3, 2, 35, 40);
    const cv::Mat gray = someGray({45, 44});
    cv::dnn::Net onlyWhole = loadNetwork(glyphColumnNetwork(6, 4));
    EXPECT_EQ(split(box, gray, onlyWhole, 0, 1), (Boxes{box}));
    cv::dnn::Net all = loadNetwork(glyphColumnNetwork(7, 4));
    EXPECT_EQ(split(box, gray, all, 2, 1), cutBox(box, 0.58));

    // 50 x 30: the 0.58 pieces scale to 13, 13 and 14 columns (glyph columns from 6, 6 and 5), the 0.68 pieces to
    // 20 (from 2). Column 5: one vote against two.
    const cv::Rect wide(0, 0, 50, 30);
    const cv::Mat line = someGray({50, 30});
    cv::dnn::Net net = loadNetwork(glyphColumnNetwork(5, 9));
    EXPECT_EQ(split(wide, line, net, 1, 2), cutBox(wide, 0.68));
}

TEST(SplitTouchingGlyphs, DecimalPointIsAVoteAndNoCharacterIsNot) {
    const cv::Rect box(3, 2, 35, 40);
    const cv::Mat gray = someGray({45, 44});
    // Column 6 is a glyph column of the whole box only: the 0.68 cut wins when class 10 counts.
    cv::dnn::Net point = loadNetwork(glyphColumnNetwork(6, 10));
    EXPECT_EQ(split(box, gray, point, 0, 1), (Boxes{box}));
    // Every piece reads as the decimal point: 2 votes against 1.
    EXPECT_EQ(split(box, gray, constantNet(10), 2, 1), cutBox(box, 0.58));
}

TEST(SplitTouchingGlyphs, CutWithoutVotesWinsWhenItComesFirst) {
    const cv::Rect box(5, 2, 60, 40);
    const cv::Mat gray = someGray({70, 44});
    EXPECT_EQ(split(box, gray, constantNet(11), 0, 0), cutBox(box, 0.58));

    // 101 x 100: the 0.68 cut is the whole box, wider than tall, so it has no entry and no vote even when the
    // network reads everything.
    const cv::Rect square(0, 0, 101, 100);
    const cv::Mat big = someGray({101, 100});
    EXPECT_EQ(split(square, big, constantNet(3), 2, 0), piecesOf(square, {{0, 50}, {50, 51}}));
    EXPECT_EQ(split(square, big, constantNet(11), 0, 0), piecesOf(square, {{0, 50}, {50, 51}}));
}

// A grey line for a 60 x 40 box at (5, 2) in which chosen columns carry a vertical edge (dark above, bright below)
// and all others one middle level. The contrast network reads a piece when the centre column of its 24 x 24
// image, sampled near the top and the bottom, crosses that edge: that column maps back to the line columns 15.3,
// 35.3 and 55.3 for the three 0.58 pieces and 20.3 and 50.3 for the two 0.68 pieces.
cv::Mat edgeColumns(std::initializer_list<cv::Range> edges) {
    cv::Mat gray(44, 70, CV_8UC1, cv::Scalar(120));
    for (const cv::Range& r : edges) {
        gray(cv::Range(0, 22), r).setTo(20);
        gray(cv::Range(22, 44), r).setTo(230);
    }
    return gray;
}

TEST(SplitTouchingGlyphs, TwoVotesEachKeepTheFirstCut) {
    const cv::Rect box(5, 2, 60, 40);
    cv::dnn::Net net = loadNetwork(contrastNetwork({12, 2}, {12, 21}, 6));
    const cv::Mat gray = edgeColumns({{13, 24}, {48, 59}});
    EXPECT_EQ(split(box, gray, net, 2, 2), piecesOf(box, {{5, 20}, {25, 20}, {45, 20}}));
}

TEST(SplitTouchingGlyphs, VotesDecideBetweenThreeAndTwoPieces) {
    const cv::Rect box(5, 2, 60, 40);
    cv::dnn::Net net = loadNetwork(contrastNetwork({12, 2}, {12, 21}, 6));
    // One vote against two: the two pieces of 30.
    EXPECT_EQ(split(box, edgeColumns({{18, 24}, {48, 59}}), net, 1, 2), piecesOf(box, {{5, 30}, {35, 30}}));
    // Two against one: all three pieces, the unread middle one too.
    EXPECT_EQ(split(box, edgeColumns({{13, 18}, {33, 39}, {48, 54}}), net, 2, 1),
              piecesOf(box, {{5, 20}, {25, 20}, {45, 20}}));
}

}  // namespace
}  // namespace readout::testing
