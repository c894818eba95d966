/*
 * Checks how drawNumberInk lays out a number: its lit, dim and ghost masks, its list of characters
 * with their corners, and the boxes of the whole number and of its small last digits. A test
 * starts from plainLook, changes the fields it is about and draws the text with a margin of
 * `room`. Masks are read back through columnBlobs, which turns ink into left-to-right runs of
 * columns that can be matched to the text by index; that match holds only while each character is
 * one run, so the counts are asserted before blobs are indexed. The same look is often changed and
 * drawn again within a test, so the order of the changes matters.
 */
#include "rows/number_ink.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "plain_row_look.h"
#include "render_text.h"

namespace readout::train {
namespace {

// With `room` above the digits, full-height digits span rows 20 to 60, so the baseline the tests
// expect is room + digitHeight = 60.
constexpr double digitHeight = 40.0;
constexpr int room = 20;

// Runs of inked columns, each with the rows its ink covers.
struct Blob {
    // `right` is the last inked column, inclusive, while `bottom` is one past the last inked row.
    // A width is therefore right - left + 1, but a height is bottom - top.
    int left, right, top, bottom;
};

// Scans columns from left to right, so the blobs come out in reading order. Only ink above 100
// counts, which drops faint anti-aliased edges that could join neighbours. One column without such
// ink is enough to split: ink in columns 3, 4 and 6 gives the blobs 3-4 and 6-6, since at x = 6
// the last right, 4, is below 5. Characters that overlap in columns without touching still merge
// into one.
std::vector<Blob> columnBlobs(const cv::Mat& mask) {
    std::vector<Blob> blobs;
    for (int x = 0; x < mask.cols; ++x) {
        const cv::Rect ink = cv::boundingRect(mask.col(x) > 100);
        if (ink.empty()) continue;
        if (blobs.empty() || blobs.back().right < x - 1) {
            blobs.push_back({x, x, ink.y, ink.br().y});
        } else {
            Blob& b = blobs.back();
            b.right = x;
            // The rows grow to cover every column of the run, so a blob's height is that of the
            // whole character, not of its first column.
            b.top = std::min(b.top, ink.y);
            b.bottom = std::max(b.bottom, ink.br().y);
        }
    }
    return blobs;
}

RowLook plainLook(RowGlyphs glyphs, const std::string& font) { return plainRowLook(glyphs, font, digitHeight); }

// Matches the end of each path, so the folder the fonts lie in does not matter. An empty result
// means no such font; callers that go on to draw with it assert that the look's font is not empty,
// so a missing file fails by name.
std::string fontNamed(FontKind kind, const std::string& name) {
    for (const std::string& f : fontFiles(kind)) {
        if (f.size() >= name.size() && f.compare(f.size() - name.size(), name.size(), name) == 0) return f;
    }
    return "";
}

// Every character is one blob of its own: digits full height (decimals at their scale), a point small on the
// baseline, a minus small at mid-height.
TEST(DrawNumberInk, DrawsOneBlobPerCharacterOfTheText) {
    const struct {
        std::string text;
        RowGlyphs glyphs;
        std::string font;
        double decimalScale;
        double gap;
    } cases[] = {
        {"12.5", RowGlyphs::drawnSegments, "", 1.0, 0.0},
        {"-0.07", RowGlyphs::drawnSegments, "", 1.0, 2.0},
        {"120.56", RowGlyphs::drawnSegments, "", 0.7, 1.0},
        {"-88.8", RowGlyphs::sevenSegmentFont, "DSEG7Classic-Regular.ttf", 1.0, 0.0},
        {"27.0", RowGlyphs::fourteenSegmentFont, "DSEG14Classic-Regular.ttf", 1.0, 0.0},
        {"3.14", RowGlyphs::printedFont, "DejaVuSans.ttf", 1.0, 0.0},
        {"904", RowGlyphs::printedFont, "DejaVuSerif.ttf", 1.0, 0.0},
    };
    for (const auto& c : cases) {
        // Drawn segments also fall through to fourteenSegment here, without effect: the look below
        // gets an empty font for them and `kind` is not used.
        const FontKind kind = c.glyphs == RowGlyphs::printedFont        ? FontKind::printed
                              : c.glyphs == RowGlyphs::sevenSegmentFont ? FontKind::sevenSegment
                                                                        : FontKind::fourteenSegment;
        RowLook look = plainLook(c.glyphs, c.glyphs == RowGlyphs::drawnSegments ? "" : fontNamed(kind, c.font));
        if (c.glyphs != RowGlyphs::drawnSegments) {
            ASSERT_FALSE(look.font.empty()) << c.font;
        }
        look.decimalScale = c.decimalScale;
        look.segments.gap = c.gap;
        const NumberInk ink = drawNumberInk(c.text, look, room);
        const std::vector<Blob> blobs = columnBlobs(ink.lit);
        // Fails both when two characters touch and when one breaks into several runs, as a segment
        // gap that left an empty column would make it. The loop below also needs it, as it takes
        // blob i for character i.
        ASSERT_EQ(blobs.size(), c.text.size()) << c.text;
        const double baseline = room + digitHeight;
        // Set once the loop passes the point, which works because blobs run left to right. In
        // "120.56" at scale 0.7 the digits 1, 2 and 0 are expected 40 high, and 5 and 6 are
        // expected 28 high, each within 8.
        bool afterPoint = false;
        for (size_t i = 0; i < blobs.size(); ++i) {
            const Blob& b = blobs[i];
            const double height = b.bottom - b.top;
            if (c.text[i] == '.') {
                EXPECT_LE(height, 0.3 * digitHeight) << c.text << " point";
                EXPECT_NEAR(b.bottom, baseline, 0.08 * digitHeight) << c.text << " point";
                afterPoint = true;
            } else if (c.text[i] == '-') {
                EXPECT_LE(height, 0.3 * digitHeight) << c.text << " minus";
                // The minus is centred on the middle of a full-height digit: row 40, within 6.
                EXPECT_NEAR((b.top + b.bottom) / 2.0, room + digitHeight / 2, 0.15 * digitHeight) << c.text;
            } else {
                const double expected = digitHeight * (afterPoint ? c.decimalScale : 1.0);
                EXPECT_NEAR(height, expected, 0.2 * digitHeight) << c.text << " digit " << i;
                EXPECT_NEAR(b.bottom, baseline, 0.08 * digitHeight) << c.text << " digit " << i;
            }
        }
    }
}

// The colon is listed as two characters, one for each dot, so code that pairs characters with text
// positions must allow for it. The count of two is of digits: in "-905" the minus is skipped and
// the colon follows 9 and 0. A text with a point gets no colon although colonAfter is still set.
TEST(DrawNumberInk, ListsTheTextsCharactersAndAClocksColonOnlyWithoutAPoint) {
    RowLook look = plainLook(RowGlyphs::drawnSegments, "");
    look.colonAfter = 2;
    auto symbols = [&](const std::string& text) {
        std::string listed;
        for (const InkChar& c : drawNumberInk(text, look, room).chars) listed += c.symbol;
        return listed;
    };
    EXPECT_EQ(symbols("1234"), "12::34");
    EXPECT_EQ(symbols("12.34"), "12.34");
    EXPECT_EQ(symbols("-905"), "-90::5");
}

// On a slanted display the point sits at the bottom right of the digit before it, under that digit's overhang,
// and the next digit keeps clear of it.
TEST(DrawNumberInk, PutsThePointInTheSlantOfTheDigitBeforeIt) {
    RowLook look = plainLook(RowGlyphs::drawnSegments, "");
    look.segments.slant = 0.2;
    const NumberInk ink = drawNumberInk("8.8", look, room);
    ASSERT_EQ(ink.chars.size(), 3u);
    const cv::Rect before = cv::boundingRect(ink.chars[0].corners);
    const cv::Rect point = cv::boundingRect(ink.chars[1].corners);
    const cv::Rect after = cv::boundingRect(ink.chars[2].corners);
    // Corners 2 and 3 are a character's bottom right and bottom left. On a slanted digit these
    // differ from its bounding box, which also takes in the top leaning to the right.
    const float bottomRight = ink.chars[0].corners[2].x;
    EXPECT_GE(point.x, bottomRight - 1);
    EXPECT_LT(point.br().x, before.br().x);  // left of the slanted digit's top right
    EXPECT_LE(point.br().x, ink.chars[2].corners[3].x);  // and of the next digit's bottom left
    EXPECT_NEAR(point.br().y, room + digitHeight, 1.0);
    EXPECT_GT(after.x, point.x);
}

// Leading zeros go to a mask of their own rather than being drawn weaker in `lit`: for "0012" the
// two zeros are the blobs of `dim`, and 1 and 2 those of `lit`.
TEST(DrawNumberInk, LightsLeadingZerosDimlyAndShowsGhostsOnlyWhenAsked) {
    RowLook look = plainLook(RowGlyphs::drawnSegments, "");
    look.faintZeros = true;
    const NumberInk ink = drawNumberInk("0012", look, room);
    const std::vector<Blob> dim = columnBlobs(ink.dim), lit = columnBlobs(ink.lit);
    ASSERT_EQ(dim.size(), 2u);
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_LT(dim.back().right, lit.front().left);
    EXPECT_EQ(cv::countNonZero(ink.ghost), 0);

    // faintZeros is switched off again so that the second drawing shows the zeros lit, leaving
    // `dim` empty, while the ghosts come from the other flag alone.
    look.ghosts = true;
    look.faintZeros = false;
    const NumberInk ghosted = drawNumberInk("0012", look, room);
    EXPECT_EQ(cv::countNonZero(ghosted.dim), 0);
    EXPECT_GT(cv::countNonZero(ghosted.ghost), 0);  // the unlit middle of each 0, the unlit segments of 1 and 2
}

// A seven-segment font draws its 1 at the right of a full cell: spaced by its ink's width alone, the 1 lands on the
// next digit's left segments and the row shows one digit fewer than its label.
TEST(DrawNumberInk, KeepsAFontsOneClearOfTheNextDigit) {
    const struct {
        std::string text;
        RowGlyphs glyphs;
        FontKind kind;
        std::string font;
    } cases[] = {
        {"1185", RowGlyphs::sevenSegmentFont, FontKind::sevenSegment, "DSEG7Classic-Regular.ttf"},
        {"7101", RowGlyphs::sevenSegmentFont, FontKind::sevenSegment, "DSEG7Classic-Regular.ttf"},
        {"117", RowGlyphs::printedFont, FontKind::printed, "DejaVuSans.ttf"},
    };
    for (const auto& c : cases) {
        const RowLook look = plainLook(c.glyphs, fontNamed(c.kind, c.font));
        ASSERT_FALSE(look.font.empty()) << c.font;
        const NumberInk ink = drawNumberInk(c.text, look, room);
        const std::vector<Blob> blobs = columnBlobs(ink.lit);
        // A 1 drawn over its neighbour would merge with it and leave fewer blobs than characters.
        ASSERT_EQ(blobs.size(), c.text.size()) << c.text;
        ASSERT_EQ(ink.chars.size(), c.text.size()) << c.text;
        for (size_t i = 0; i < blobs.size(); ++i) {
            const cv::Rect box = cv::boundingRect(ink.chars[i].corners);
            // The listed corners must follow the ink, not the cell: a 1 at the right of its cell
            // has its box there as well, within a pixel.
            EXPECT_NEAR(box.x, blobs[i].left, 1.0) << c.text << " character " << i << " where its ink is";
        }
    }
}

// A display with more cells than its number: the cells before it show only their unlit segments, and only with
// ghosts; the number and its characters stay as they are.
TEST(DrawNumberInk, DrawsUnlitCellsBeforeTheNumberOnlyWithGhosts) {
    for (const RowGlyphs glyphs : {RowGlyphs::drawnSegments, RowGlyphs::sevenSegmentFont}) {
        RowLook look = plainLook(glyphs, glyphs == RowGlyphs::drawnSegments
                                             ? ""
                                             : fontNamed(FontKind::sevenSegment, "DSEG7Classic-Regular.ttf"));
        look.unlitCells = 2;
        const NumberInk plain = drawNumberInk("42", look, room);
        // Unlit cells are asked for but ghosts are not, so nothing may appear.
        EXPECT_EQ(cv::countNonZero(plain.ghost), 0);
        look.ghosts = true;
        const NumberInk ink = drawNumberInk("42", look, room);
        ASSERT_EQ(ink.chars.size(), 2u);
        EXPECT_EQ(ink.chars[0].symbol, '4');
        // A 4 lights its upper left segment, so its first lit column is also where its cell
        // starts. Clearing the ghosts from there on removes the unlit segments of 4 and 2 and
        // leaves just the cells before the number.
        const int firstLit = columnBlobs(ink.lit).front().left;
        // Copying a cv::Mat shares its pixels, so without the clone the clearing would change
        // ink.ghost itself.
        cv::Mat before = ink.ghost.clone();
        before.colRange(firstLit, before.cols).setTo(0);
        const std::vector<Blob> cells = columnBlobs(before);
        ASSERT_EQ(cells.size(), 2u);
        for (const Blob& b : cells) EXPECT_NEAR(b.bottom - b.top, digitHeight, 0.2 * digitHeight);
        EXPECT_LE(ink.box.x, cells.front().left) << "the number's box holds its unlit cells";
    }
}

// An LCD with a point segment after every cell: unlit ones after every digit without a lit one, on the baseline in
// the gap, and the lit one only where the text has its point.
TEST(DrawNumberInk, LeavesThePointOfEveryCellButTheTextsUnlit) {
    const struct {
        std::string text;
        RowGlyphs glyphs;
        std::string font;
        int lit;  // the points the text lights
    } cases[] = {
        {"88.8", RowGlyphs::drawnSegments, "", 1},
        {"888", RowGlyphs::drawnSegments, "", 0},
        {"-8.88", RowGlyphs::drawnSegments, "", 1},
        {"8.8", RowGlyphs::sevenSegmentFont, "DSEG7Classic-Regular.ttf", 1},
    };
    for (const auto& c : cases) {
        RowLook look = plainLook(c.glyphs, c.font.empty() ? "" : fontNamed(FontKind::sevenSegment, c.font));
        look.ghosts = true;
        look.ghostPoints = true;
        const NumberInk ink = drawNumberInk(c.text, look, room);
        ASSERT_EQ(columnBlobs(ink.lit).size(), c.text.size()) << c.text;  // no lit point the text lacks
        // Every 8 lights its whole cell: what is unlit outside the lit characters' columns is the points.
        cv::Mat unlit = ink.ghost.clone();
        for (const Blob& b : columnBlobs(ink.lit)) unlit.colRange(b.left, b.right + 1).setTo(0);
        const std::vector<Blob> points = columnBlobs(unlit);
        // One unlit point is expected per digit, less the lit ones: "88.8" has 3 - 1 = 2 and "888"
        // has 3. The minus is not a digit, so "-8.88" also expects 2, and a point after the minus
        // would fail.
        const int digits = static_cast<int>(std::count_if(c.text.begin(), c.text.end(), ::isdigit));
        EXPECT_EQ(static_cast<int>(points.size()), digits - c.lit) << c.text;
        const std::vector<Blob> lit = columnBlobs(ink.lit);
        for (const Blob& p : points) {
            EXPECT_LE(p.bottom - p.top, 0.3 * digitHeight) << c.text;
            EXPECT_NEAR(p.bottom, room + digitHeight, 0.08 * digitHeight) << c.text;
            // Searching from the right finds the nearest lit character that ends before the point,
            // the one whose gap it should stand in.
            const auto before = std::find_if(lit.rbegin(), lit.rend(), [&](const Blob& b) { return b.right < p.left; });
            ASSERT_NE(before, lit.rend()) << c.text;
            EXPECT_LE(p.left - before->right, look.spacing) << c.text;  // in the gap right after a digit
        }
        const size_t point = c.text.find('.');
        if (point != std::string::npos) {
            // The point's position in the text serves as its blob index, which the count asserted
            // above allows.
            const Blob& p = lit[point];
            const cv::Rect under(p.left, p.top, p.right - p.left + 1, p.bottom - p.top);
            EXPECT_EQ(cv::countNonZero(ink.ghost(under) > 100), 0) << c.text << ": an unlit point under the lit one";
        }
    }
}

// A faint point is inked to its share of the digits' ink; the unlit points of the other cells stay as they are.
TEST(DrawNumberInk, InksAFaintPointToItsShareAndLeavesTheDigitsAndGhostPointsFull) {
    // 0.6 of full ink is 153, still above the 100 that columnBlobs needs. A share below about 0.39
    // would make the point vanish from the blobs and fail the count instead of the ink level.
    for (const double share : {1.0, 0.6}) {
        RowLook look = plainLook(RowGlyphs::drawnSegments, "");
        look.ghosts = true;
        look.ghostPoints = true;
        look.pointInk = share;
        const NumberInk ink = drawNumberInk("88.8", look, room);
        const std::vector<Blob> lit = columnBlobs(ink.lit);
        ASSERT_EQ(lit.size(), 4u) << share;
        const auto peak = [](const cv::Mat& mask, const Blob& b) {
            double most = 0;
            cv::minMaxLoc(mask(cv::Rect(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1)), nullptr, &most);
            return most;
        };
        EXPECT_NEAR(peak(ink.lit, lit[2]), 255 * share, 2) << share << ": the point";
        for (const size_t digit : {0u, 1u, 3u}) EXPECT_EQ(peak(ink.lit, lit[digit]), 255) << share;
        cv::Mat unlit = ink.ghost.clone();
        for (const Blob& b : lit) unlit.colRange(b.left, b.right + 1).setTo(0);
        const std::vector<Blob> ghostPoints = columnBlobs(unlit);
        // The lit point stands after the second 8, so the unlit ones are those after the first and
        // the last.
        ASSERT_EQ(ghostPoints.size(), 2u) << share;
        for (const Blob& p : ghostPoints) EXPECT_EQ(peak(ink.ghost, p), 255) << share;
    }
}

// An energy meter's last digits are smaller than the digits before them, after a point or without one, and their
// box holds them and nothing before them.
TEST(DrawNumberInk, DrawsAMetersLastDigitsSmallerInABoxOfTheirOwn) {
    const struct {
        std::string text;
        int small;
        double slant;
    } cases[] = {{"0012345", 2, 0.0}, {"00123.45", 2, 0.0}, {"0004567", 1, 0.2}, {"000456.7", 1, 0.2}};
    for (const auto& c : cases) {
        RowLook look = plainLook(RowGlyphs::drawnSegments, "");
        look.segments.slant = c.slant;
        look.ghosts = true;
        // Ghost points are on, yet they must not be listed among the characters: the checks below
        // use text positions as indices into ink.chars.
        look.ghostPoints = true;
        look.decimalScale = 0.6;
        look.smallDigits = c.small;
        const NumberInk ink = drawNumberInk(c.text, look, room);
        ASSERT_FALSE(ink.decimals.empty()) << c.text;
        const size_t firstSmall = c.text.size() - static_cast<size_t>(c.small);
        // Steps over the point when there is one. "0012345" with two small digits has firstSmall 5
        // and its last big digit at 4; "00123.45" has firstSmall 6, the point at 5 and the last
        // big digit again at 4.
        const size_t lastBigAt = c.text.find('.') == std::string::npos ? firstSmall - 1 : firstSmall - 2;
        const cv::Rect lastBig = cv::boundingRect(ink.chars[lastBigAt].corners);
        for (size_t i = 0; i < ink.chars.size(); ++i) {
            const cv::Rect r = cv::boundingRect(ink.chars[i].corners);
            if (i >= firstSmall) {
                // At scale 0.6 a small digit is about 24 high against 40; the limit of 0.7, 28,
                // leaves room for rounding and edges.
                EXPECT_LE(r.height, lastBig.height * 0.7) << c.text << " digit " << i;
                // An intersection equal to the digit's own box means the digit lies wholly inside.
                EXPECT_EQ(r & ink.decimals, r) << c.text << " digit " << i << " outside its box";
            } else {
                // Covers the point too, which belongs to neither size. Bounding boxes are upright,
                // so on a slanted row the big digit's overhang must also stay out of the small
                // digits' box.
                EXPECT_TRUE((r & ink.decimals).empty()) << c.text << " char " << i << " inside the small digits' box";
            }
        }
    }
}

// Here smallDigits is not set, so the point alone decides where the decimals begin: "45.67" gets a
// box about 28 high around 6 and 7, and "4567" gets none even though decimalScale is still 0.7.
TEST(DrawNumberInk, BoxesTheDecimalsAfterThePoint) {
    RowLook look = plainLook(RowGlyphs::drawnSegments, "");
    look.decimalScale = 0.7;
    const NumberInk ink = drawNumberInk("45.67", look, room);
    const cv::Rect point = cv::boundingRect(ink.chars[2].corners);
    const cv::Rect last = cv::boundingRect(ink.chars[4].corners);
    EXPECT_GE(ink.decimals.x, point.br().x - 1);
    EXPECT_GE(ink.decimals.br().x, last.br().x);
    EXPECT_NEAR(ink.decimals.height, 0.7 * digitHeight, 3.0);  // anti-aliased edges included
    EXPECT_TRUE(drawNumberInk("4567", look, room).decimals.empty());
}

// Draws "0004567" and then "000456.7" with its point hidden, and demands identical masks and
// boxes. The dim zeros, ghost points and small last digit are all switched on so that a trace of
// the hidden point in any of them would show, such as a wider gap or a missing ghost point.
TEST(DrawNumberInk, DrawsAHiddenPointsNumberAsTheSameDigitsWithoutAPoint) {
    RowLook look = plainLook(RowGlyphs::drawnSegments, "");
    look.ghosts = true;
    look.ghostPoints = true;
    look.faintZeros = true;
    look.decimalScale = 0.6;
    look.smallDigits = 1;
    const NumberInk unpointed = drawNumberInk("0004567", look, room);
    // Drawn before pointHidden is set, as the control: its extra lit ink proves that this look
    // does draw a point when it is not hidden.
    const NumberInk shown = drawNumberInk("000456.7", look, room);
    look.pointHidden = true;
    const NumberInk hidden = drawNumberInk("000456.7", look, room);
    for (const auto& [name, a, b] : {std::tuple{"lit", hidden.lit, unpointed.lit}, std::tuple{"dim", hidden.dim, unpointed.dim},
                                     std::tuple{"ghost", hidden.ghost, unpointed.ghost}}) {
        // Comparing matrices element by element needs equal sizes, so a difference in size stops
        // the test here.
        ASSERT_EQ(a.size(), b.size()) << name;
        EXPECT_EQ(cv::countNonZero(a != b), 0) << name;
    }
    EXPECT_EQ(hidden.box, unpointed.box);
    EXPECT_EQ(hidden.decimals, unpointed.decimals);
    ASSERT_EQ(hidden.chars.size(), 7u) << "no point among the characters drawn";
    EXPECT_GT(cv::countNonZero(shown.lit), cv::countNonZero(unpointed.lit)) << "a shown point is drawn";
}

}  // namespace
}  // namespace readout::train
