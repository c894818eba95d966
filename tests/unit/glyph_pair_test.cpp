// Glyph image preparation (makeGlyphPair).
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "glyphs/glyph_pair.h"

namespace readout::testing {
namespace {

// Columns of an entry: in a glyph column the two images add up to 255 in every row, in a padding column both are 0.
struct Layout {
    // Stays -1 when no glyph column is found, so a failed search can't pass for column 0.
    int left = -1;   // first glyph column
    int width = 0;   // c, the number of glyph columns
    bool ok = true;  // every column is one or the other, and the glyph columns are contiguous
};

// Classifies columns by the sum of the two images, so the result doesn't depend on the grey
// values: a glyph pixel of 200 pairs with 55, one of 0 with 255. A crop of a single level
// therefore has a readable layout too. Both images must have the same size and one channel.
Layout layoutOf(const GlyphEntry& entry) {
    Layout layout;
    cv::Mat sum;
    // The sum is taken in 32 bits because 8-bit addition saturates: 200 + 100 would be clipped to
    // 255 and pass for a complementary pair.
    cv::add(entry[0], entry[1], sum, cv::noArray(), CV_32S);
    // Compared only after left is set, and by then it holds a real column.
    int previous = -2;
    for (int x = 0; x < glyphSize; ++x) {
        const cv::Mat column = sum.col(x);
        if (cv::countNonZero(column == 255) == glyphSize) {
            // The first glyph column fixes left; a later one must directly follow the one before
            // it. After a gap the column still counts in width, but ok is cleared.
            if (layout.left < 0) layout.left = x;
            else if (previous != x - 1) layout.ok = false;
            previous = x;
            ++layout.width;
        } else if (cv::countNonZero(column) != 0) {
            // Neither 255 in all rows nor 0 in all rows, for example a column that is glyph in its
            // upper half and padding in its lower.
            layout.ok = false;
        }
    }
    return layout;
}

// Returns void because GoogleTest's ASSERT macros need that. The size is asserted first, as the
// loop would accept an entry with no images.
void expectWellFormed(const GlyphEntry& entry, const std::string& what) {
    ASSERT_EQ(entry.size(), 2u) << what;
    for (const cv::Mat& image : entry) {
        EXPECT_EQ(image.type(), CV_8UC1) << what;
        EXPECT_EQ(image.rows, glyphSize) << what;
        EXPECT_EQ(image.cols, glyphSize) << what;
    }
}

// The upper bound of fill is exclusive, so the values run from 0 to 255. The generator is passed
// by reference and advances, so a test's images follow from its seed and the order of its calls.
cv::Mat randomLine(cv::RNG& rng, int rows, int cols) {
    cv::Mat line(rows, cols, CV_8UC1);
    rng.fill(line, cv::RNG::UNIFORM, 0, 256);
    return line;
}

// The Part's steps 3 to 10, with the calls it names.
GlyphEntry referencePair(const cv::Mat& grayLine, const cv::Rect& box, bool invert) {
    // The height alone sets the scale, so the result is 24 rows high and its width follows the
    // box: 10 x 40 gives 0.6 and 6 columns. The box must be no wider than tall, or the padding
    // below turns negative.
    const double scale = 24.0 / box.height;
    cv::Mat g;
    // With an empty size, resize derives the width from the factor and rounds it. It writes to a
    // matrix of its own, so the steps below don't alter grayLine.
    cv::resize(grayLine(box), g, cv::Size(), scale, scale, cv::INTER_LINEAR);
    double mn = 0.0, mx = 0.0;
    cv::minMaxLoc(g, &mn, &mx);
    // A flat crop would divide by zero in the factor 255 / (mx - mn), so it is set to 0 directly.
    if (mx == mn) {
        g.setTo(0);
    } else {
        // The minimum goes to 0 before the scaling, so the factor applies to the distance from it:
        // with levels 100 to 151, 101 becomes 1 and then 5.
        cv::subtract(g, cv::Scalar(mn), g);
        g.convertTo(g, -1, 255.0 / (mx - mn), 0.0);
    }
    // Inverting has to come before the padding; afterwards it would turn the padding of the glyph
    // image from 0 to 255.
    if (invert) cv::bitwise_not(g, g);
    const int total = 24 - g.cols;
    // Integer division gives the right side the smaller half: 13 columns leave 11, so 5 go right
    // and 6 left.
    const int right = total / 2;
    const int left = total - right;
    cv::Mat copy = g.clone();
    GlyphEntry entry(2);
    cv::copyMakeBorder(g, entry[0], 0, 0, left, right, cv::BORDER_CONSTANT, cv::Scalar(0));
    // Padded with 255 because the inversion that follows covers the whole image: the padding ends
    // at 0 while a glyph value of 200 becomes 55.
    cv::copyMakeBorder(copy, entry[1], 0, 0, left, right, cv::BORDER_CONSTANT, cv::Scalar(255));
    cv::bitwise_not(entry[1], entry[1]);
    return entry;
}

bool equal(const cv::Mat& a, const cv::Mat& b) {
    // Size and type are checked first, since comparing matrices that differ in them would throw
    // instead of returning false.
    return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

// Each row gives a box, the expected glyph columns c and the padding on both sides, which add up
// to 24. The rows with a fraction of one half pin the rounding to the even neighbour.
TEST(MakeGlyphPair, ScaledWidthsAndPaddingsOfTheDocument) {
    const struct {
        int w, h, c, left, right;
    } cases[] = {
        {10, 40, 6, 9, 9},    // scale 0.6
        {7, 16, 10, 7, 7},    // 10.5 rounds to the even 10
        {5, 16, 8, 8, 8},     // 7.5 rounds to the even 8
        {13, 24, 13, 6, 5},   // odd total: the left side gets the extra column
        {1, 24, 1, 12, 11},   // one column
        {2, 48, 1, 12, 11},   // 2 x 0.5 = 1.0 is not less than 1
        {24, 24, 24, 0, 0},   // square: no padding
        {30, 30, 24, 0, 0},   // square
        {17, 17, 24, 0, 0},   // square
        {1, 1, 24, 0, 0},     // square of one pixel
        {23, 24, 23, 1, 0},   // total 1 goes left
        {11, 30, 9, 8, 7},    // 8.8 rounds to 9
    };
    cv::RNG rng(21);
    const cv::Mat line = randomLine(rng, 60, 70);
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h);
        // The offset 5, 3 keeps the largest box, 2 x 48, and the widest, 30 x 30, inside the 60 x
        // 70 line.
        const auto entry = makeGlyphPair(line, cv::Rect(5, 3, c.w, c.h), false);
        ASSERT_TRUE(entry.has_value()) << what;
        expectWellFormed(*entry, what);
        const Layout layout = layoutOf(*entry);
        EXPECT_TRUE(layout.ok) << what;
        EXPECT_EQ(layout.width, c.c) << what;
        EXPECT_EQ(layout.left, c.left) << what;
        // What remains after the left padding and the glyph columns: for 13 x 24 it is 24 - 6 - 13
        // = 5.
        EXPECT_EQ(glyphSize - layout.left - layout.width, c.right) << what;
    }
}

TEST(MakeGlyphPair, RejectsBoxesWiderThanTallOrNarrowerThanOneColumn) {
    cv::RNG rng(22);
    const cv::Mat line = randomLine(rng, 60, 70);
    EXPECT_FALSE(makeGlyphPair(line, cv::Rect(0, 0, 1, 30), false).has_value()) << "1 x 0.8 < 1";
    // 0.98 would round to one column, so this case shows that the limit applies to the width
    // before rounding.
    EXPECT_FALSE(makeGlyphPair(line, cv::Rect(0, 0, 2, 49), false).has_value()) << "2 x 24 / 49 < 1";
    EXPECT_FALSE(makeGlyphPair(line, cv::Rect(0, 0, 21, 20), false).has_value()) << "wider than tall";
    EXPECT_FALSE(makeGlyphPair(line, cv::Rect(0, 0, 2, 1), false).has_value()) << "wider than tall";
    EXPECT_FALSE(makeGlyphPair(line, cv::Rect(0, 0, 21, 20), true).has_value());
    // The accepted side of both limits: a square box, and one whose scaled width is exactly 1.
    EXPECT_TRUE(makeGlyphPair(line, cv::Rect(0, 0, 20, 20), false).has_value());
    EXPECT_TRUE(makeGlyphPair(line, cv::Rect(0, 0, 1, 24), false).has_value());
}

// A flat crop is still a valid glyph, not a refusal. Its level, 77, must not show in either image.
TEST(MakeGlyphPair, OneGreyLevelGivesAnAllZeroGlyphImage) {
    const cv::Mat line(50, 30, CV_8UC1, cv::Scalar(77));
    for (const bool invert : {false, true}) {
        const auto entry = makeGlyphPair(line, cv::Rect(4, 2, 10, 40), invert);
        ASSERT_TRUE(entry.has_value());
        const cv::Mat& glyph = (*entry)[0];
        const cv::Mat& complement = (*entry)[1];
        // c = 6 between 9 and 9 padding columns.
        const cv::Rect inside(9, 0, 6, 24);
        if (!invert) {
            EXPECT_EQ(cv::countNonZero(glyph), 0);
            EXPECT_EQ(cv::countNonZero(complement(inside) != 255), 0);
        } else {
            // The stretched zeros inverted: 255 in the glyph columns of the glyph image, 0 in the complement's.
            EXPECT_EQ(cv::countNonZero(glyph(inside) != 255), 0);
            EXPECT_EQ(cv::countNonZero(complement(inside)), 0);
        }
        // Checked for both values of invert, since the padding is 0 in both images either way.
        EXPECT_EQ(cv::countNonZero(complement.colRange(0, 9)), 0);
        EXPECT_EQ(cv::countNonZero(complement.colRange(15, 24)), 0);
        EXPECT_EQ(cv::countNonZero(glyph.colRange(0, 9)), 0);
        EXPECT_EQ(cv::countNonZero(glyph.colRange(15, 24)), 0);
    }
    // A square crop of one level: no padding, the glyph image is all 0 and the complement all 255.
    const auto square = makeGlyphPair(line, cv::Rect(0, 0, 30, 30), false);
    ASSERT_TRUE(square.has_value());
    EXPECT_EQ(cv::countNonZero((*square)[0]), 0);
    EXPECT_EQ(cv::countNonZero((*square)[1] != 255), 0);
}

TEST(MakeGlyphPair, StretchesTheCropToTheFullRange) {
    // 24 x 24 (scale 1, no resampling) with the values 100 to 151: the factor is 255 / 51 = 5.
    cv::Mat line(30, 40, CV_8UC1, cv::Scalar(0));
    // The line is 0 outside this box, so a minimum taken over more than the crop would be 0
    // instead of 100 and change the results.
    const cv::Rect box(8, 3, 24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) line.at<uchar>(box.y + y, box.x + x) = static_cast<uchar>(100 + (x + 24 * y) % 52);
    const auto entry = makeGlyphPair(line, box, false);
    ASSERT_TRUE(entry.has_value());
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const int v = line.at<uchar>(box.y + y, box.x + x);
            // The whole factor 5 makes the expected values exact, with no rounding to allow for.
            ASSERT_EQ((*entry)[0].at<uchar>(y, x), (v - 100) * 5) << "at " << x << ", " << y;
            ASSERT_EQ((*entry)[1].at<uchar>(y, x), 255 - (v - 100) * 5) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ((*entry)[0].at<uchar>(0, 0), 0);    // 100
    EXPECT_EQ((*entry)[0].at<uchar>(0, 1), 5);    // 101
    EXPECT_EQ((*entry)[0].at<uchar>(2, 3), 255);  // 151

    // With invert set the glyph image holds 255 minus the stretched values and the complement the stretched ones.
    const auto inverted = makeGlyphPair(line, box, true);
    ASSERT_TRUE(inverted.has_value());
    // Inverting swaps the two images here because a 24 x 24 box has no padding.
    EXPECT_TRUE(equal((*inverted)[0], (*entry)[1]));
    EXPECT_TRUE(equal((*inverted)[1], (*entry)[0]));
}

TEST(MakeGlyphPair, LeavesACropThatSpansTheFullRangeUnchanged) {
    cv::RNG rng(23);
    cv::Mat line = randomLine(rng, 24, 24);
    // Planting both extremes makes the minimum 0 and the factor 255 / 255 = 1, whatever the random
    // values are. At 24 x 24 the resize changes nothing either.
    line.at<uchar>(3, 4) = 0;
    line.at<uchar>(20, 9) = 255;
    const auto entry = makeGlyphPair(line, cv::Rect(0, 0, 24, 24), false);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(equal((*entry)[0], line));
    EXPECT_TRUE(equal((*entry)[1], 255 - line));
}

TEST(MakeGlyphPair, InvertFlipsOnlyTheGlyphColumns) {
    cv::RNG rng(24);
    const cv::Mat line = randomLine(rng, 45, 30);
    const cv::Rect box(3, 2, 10, 40);  // c = 6, left 9, right 9
    const auto plain = makeGlyphPair(line, box, false);
    const auto inverted = makeGlyphPair(line, box, true);
    // Both results are dereferenced below, so both must hold a value.
    ASSERT_TRUE(plain && inverted);
    const cv::Rect inside(9, 0, 6, 24);
    for (const GlyphEntry* entry : {&*plain, &*inverted}) {
        for (const cv::Mat& image : *entry) {
            EXPECT_EQ(cv::countNonZero(image.colRange(0, 9)), 0) << "left padding";
            EXPECT_EQ(cv::countNonZero(image.colRange(15, 24)), 0) << "right padding";
        }
    }
    EXPECT_TRUE(equal((*inverted)[0](inside), 255 - (*plain)[0](inside)));
    EXPECT_TRUE(equal((*inverted)[1](inside), (*plain)[0](inside)));
    EXPECT_TRUE(equal((*plain)[1](inside), 255 - (*plain)[0](inside)));
    // The stretch reaches both ends inside the glyph columns.
    double mn = 0.0, mx = 0.0;
    // Holds only if the stretch follows the resize: interpolation blends neighbours and could pull
    // the extremes inward again.
    cv::minMaxLoc((*plain)[0](inside), &mn, &mx);
    EXPECT_EQ(mn, 0.0);
    EXPECT_EQ(mx, 255.0);
}

TEST(MakeGlyphPair, FollowsThePartsStepsOnRandomBoxes) {
    cv::RNG rng(25);
    for (int trial = 0; trial < 300; ++trial) {
        const cv::Mat parent = randomLine(rng, rng.uniform(10, 90), rng.uniform(10, 120));
        // A view with a row stride, as segmentGlyphs passes it.
        const cv::Rect lineRect(rng.uniform(0, 5), rng.uniform(0, 5), parent.cols - 5, parent.rows - 5);
        const cv::Mat line = parent(lineRect);
        const int h = rng.uniform(1, line.rows + 1);
        // The width never exceeds the height, so a scaled width below one column is the one ground
        // for refusal in this test.
        const int w = rng.uniform(1, std::min(h, line.cols) + 1);
        const cv::Rect box(rng.uniform(0, line.cols - w + 1), rng.uniform(0, line.rows - h + 1), w, h);
        const bool invert = rng.uniform(0, 2) == 1;
        // Some boxes with a single level or two levels, where the stretch and rounding are at their ends.
        cv::Mat content = parent.clone();
        cv::Mat view = content(lineRect);
        // Remainder 1 makes the box flat. Remainder 2 flattens its left half, rounded up, and
        // leaves noise in the rest; a box one pixel wide becomes flat as a whole.
        if (trial % 5 == 1) view(box).setTo(rng.uniform(0, 256));
        if (trial % 5 == 2) view(cv::Rect(box.x, box.y, (w + 1) / 2, h)).setTo(rng.uniform(0, 256));
        // Copies the whole parent, so a write outside the box or the view shows up as well.
        const cv::Mat before = content.clone();

        const auto entry = makeGlyphPair(view, box, invert);
        const std::string what = "trial " + std::to_string(trial);
        // Must be decided before referencePair runs, which has no refusal of its own.
        if (w * (24.0 / h) < 1.0) {
            EXPECT_FALSE(entry.has_value()) << what;
            continue;
        }
        ASSERT_TRUE(entry.has_value()) << what;
        expectWellFormed(*entry, what);
        const GlyphEntry expected = referencePair(view, box, invert);
        EXPECT_TRUE(equal((*entry)[0], expected[0])) << what;
        EXPECT_TRUE(equal((*entry)[1], expected[1])) << what;
        EXPECT_TRUE(layoutOf(*entry).ok) << what;
        EXPECT_TRUE(equal(content, before)) << "the grey line was written to, " << what;
    }
}

TEST(MakeGlyphPair, ImagesOwnTheirPixels) {
    cv::RNG rng(26);
    cv::Mat line = randomLine(rng, 40, 40);
    // At scale 1 the crop needs no resampling, the case in which a result could most easily end up
    // as a view of the line.
    auto entry = makeGlyphPair(line, cv::Rect(0, 0, 24, 24), false);
    ASSERT_TRUE(entry.has_value());
    // Cloned because copying a cv::Mat shares its pixels, and the comparison below would then
    // prove nothing.
    const cv::Mat glyph = (*entry)[0].clone();
    const cv::Mat complement = (*entry)[1].clone();
    line.setTo(9);
    EXPECT_TRUE(equal((*entry)[0], glyph));
    EXPECT_TRUE(equal((*entry)[1], complement));
    (*entry)[0].setTo(1);
    EXPECT_TRUE(equal((*entry)[1], complement)) << "the two images share pixels";
}

TEST(MakeGlyphPair, BoxOutsideTheLineRaises) {
    const cv::Mat line(20, 20, CV_8UC1, cv::Scalar(1));
    // The box ends at column 25 of 20. Its shape is acceptable, 10 x 20 scaling to 12 columns, so
    // the call must raise and not return an empty result.
    EXPECT_THROW(makeGlyphPair(line, cv::Rect(15, 0, 10, 20), false), cv::Exception);
}

}  // namespace
}  // namespace readout::testing
