/*
 * Checks on small synthetic scenes which boxes findTextRegions accepts, in what order it lists
 * them and what it does to its inputs, and tests isLowContrast on its own. A scene is usually a
 * bright panel on black, where one darker pixel gives the panel its contrast. The results are
 * three parallel lists in which accepted boxes precede the whole image without its border. The
 * call paints accepted boxes white in the sharpened image, so a scene serves one call and is
 * cloned first where the original pixels are needed.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "regions/find_text_regions.h"

namespace readout::testing {
namespace {

constexpr int sceneCols = 80;
constexpr int sceneRows = 60;
const cv::Rect wholeInner(1, 1, sceneCols - 2, sceneRows - 2);

// A bordered sharpened image: black, with a panel of value high holding one pixel of value low in its middle.
cv::Mat panelScene(const cv::Rect& panel, int high = 200, int low = 150) {
    cv::Mat image(sceneRows, sceneCols, CV_8UC1, cv::Scalar(0));
    image(panel).setTo(high);
    image.at<uchar>(panel.y + panel.height / 2, panel.x + panel.width / 2) = static_cast<uchar>(low);
    return image;
}

// A plain image that differs from every sharpened scene, so crops show where they come from.
cv::Mat plainScene() {
    cv::Mat plain(sceneRows, sceneCols, CV_8UC1);
    cv::randu(plain, 0, 256);
    return plain;
}

// Tells a view from a copy: a view starts at the address of the rect's corner inside whole and
// keeps its row step, while a clone has its own buffer. Adding rect.x to the row pointer works
// only for one byte per pixel.
bool sharesPixelsWith(const cv::Mat& view, const cv::Mat& whole, const cv::Rect& rect) {
    return view.data == whole.ptr(rect.y) + rect.x && view.size() == rect.size() && view.step == whole.step;
}

TEST(IsLowContrast, ComparesTheRangeStrictly) {
    cv::Mat image(4, 4, CV_8UC1, cv::Scalar(100));
    image.at<uchar>(2, 3) = 123;
    EXPECT_TRUE(isLowContrast(image, 24));
    image.at<uchar>(2, 3) = 124;
    EXPECT_FALSE(isLowContrast(image, 24));
    EXPECT_TRUE(isLowContrast(image, 25));
}

TEST(IsLowContrast, AgreesWithMinMaxLocOnViewsOfAnySize) {
    cv::RNG rng(515);
    for (int trial = 0; trial < 2000; ++trial) {
        const int cols = rng.uniform(1, 90), rows = rng.uniform(1, 30);
        // The spare 4 rows and 5 columns let the view start at offsets up to (4, 3) and still fit.
        // The stray pixel set below may land outside the view, so a scan that ignores the row step
        // or runs past a row's end gives a different answer.
        cv::Mat scene(rows + 4, cols + 5, CV_8UC1);
        const int low = rng.uniform(0, 256);
        rng.fill(scene, cv::RNG::UNIFORM, low, std::min(256, low + rng.uniform(1, 80)));
        scene.at<uchar>(rng.uniform(0, rows + 4), rng.uniform(0, cols + 5)) = static_cast<uchar>(rng.uniform(0, 256));
        const cv::Mat image = scene(cv::Rect(rng.uniform(0, 5), rng.uniform(0, 4), cols, rows));
        double smallest = 0.0, largest = 0.0;
        cv::minMaxLoc(image, &smallest, &largest);
        const int minRange = rng.uniform(0, 100);
        ASSERT_EQ(isLowContrast(image, minRange), minRange > largest - smallest) << "trial " << trial;
    }
}

TEST(FindTextRegions, AcceptanceTestsAndTheirBoundaries) {
    // Fill is contour area over box area, and the contour runs through pixel centres, so a w x h
    // panel has area (w - 1)(h - 1). 10 x 10 gives 81 / 100 = 0.81 and passes; 9 x 10 gives 72 /
    // 90 = 0.8 and fails, so the limit itself is excluded. 40 x 7 gives 234 / 280, about 0.84, so
    // its height alone rejects it.
    const struct {
        const char* name;
        cv::Rect panel;
        int high, low;
        bool accepted;
    } cases[] = {
        {"10 x 10, fill 0.81", {20, 20, 10, 10}, 200, 150, true},
        {"9 wide 10 high, fill exactly 0.8", {20, 20, 9, 10}, 200, 150, false},
        {"40 x 8", {20, 20, 40, 8}, 200, 150, true},
        {"40 x 7, fill above 0.8", {20, 20, 40, 7}, 200, 150, false},
        {"6 x 30", {20, 15, 6, 30}, 200, 150, true},
        {"5 x 30", {20, 15, 5, 30}, 200, 150, false},
        {"contrast exactly 24", {20, 20, 20, 15}, 200, 176, true},
        {"contrast 23", {20, 20, 20, 15}, 200, 177, false},
    };
    for (const auto& c : cases) {
        cv::Mat sharpened = panelScene(c.panel, c.high, c.low);
        const TextRegions regions = findTextRegions(sharpened, plainScene());
        // The whole image follows in every case, even after a rejection, because the black
        // surround against the panel, painted or not, leaves ample contrast.
        const std::vector<cv::Rect> expected =
            c.accepted ? std::vector<cv::Rect>{c.panel, wholeInner} : std::vector<cv::Rect>{wholeInner};
        EXPECT_EQ(regions.rects, expected) << c.name;
        EXPECT_EQ(regions.sharpened.size(), expected.size()) << c.name;
        EXPECT_EQ(regions.plain.size(), expected.size()) << c.name;
    }
}

TEST(FindTextRegions, RejectsABoxWithABackgroundCorner) {
    const cv::Rect panel(20, 15, 20, 15);
    cv::Mat sharpened = panelScene(panel);
    // Losing one corner pixel keeps the bounding box and lowers the fill only to about 0.885,
    // still above 0.8, so the corner test alone must reject this box.
    sharpened.at<uchar>(panel.y + panel.height - 1, panel.x) = 0;  // bottom left corner
    EXPECT_EQ(findTextRegions(sharpened, plainScene()).rects, (std::vector<cv::Rect>{wholeInner}));
}

TEST(FindTextRegions, InvertsTheBinaryImageOnlyWithThreeOrFourWhiteCorners) {
    const cv::Rect panel(20, 15, 30, 20);
    const struct {
        std::vector<cv::Point> whiteCorners;
        cv::Rect accepted;
    } cases[] = {
        {{}, panel},
        {{{0, 0}, {sceneCols - 1, 0}}, panel},
        {{{0, 0}, {0, sceneRows - 1}}, panel},
        // Inverted: the black surround becomes the foreground and its outer contour is the box.
        {{{0, 0}, {sceneCols - 1, 0}, {0, sceneRows - 1}}, wholeInner},
        {{{0, 0}, {sceneCols - 1, 0}, {0, sceneRows - 1}, {sceneCols - 1, sceneRows - 1}}, wholeInner},
    };
    for (const auto& c : cases) {
        cv::Mat sharpened = panelScene(panel);
        for (const cv::Point& corner : c.whiteCorners) sharpened.at<uchar>(corner) = 200;
        const TextRegions regions = findTextRegions(sharpened, plainScene());
        // In the inverted cases wholeInner appears twice: first as an accepted box, copied and
        // painted, then as the whole image. The second is still offered because the black border
        // pixels remain beside the white paint.
        EXPECT_EQ(regions.rects, (std::vector<cv::Rect>{c.accepted, wholeInner}))
            << c.whiteCorners.size() << " white corners";
    }
}

TEST(FindTextRegions, CopiesAnAcceptedBoxAndThenPaintsItWhite) {
    const cv::Rect panel(20, 15, 30, 20);
    cv::Mat sharpened = panelScene(panel);
    const cv::Mat before = sharpened.clone();
    cv::Mat plain = plainScene();
    const cv::Mat plainBefore = plain.clone();

    const TextRegions regions = findTextRegions(sharpened, plain);
    ASSERT_EQ(regions.rects.size(), 2u);
    ASSERT_EQ(regions.rects[0], panel);

    EXPECT_EQ(cv::countNonZero(regions.sharpened[0] != before(panel)), 0) << "the crop is taken before painting";
    EXPECT_EQ(cv::countNonZero(regions.plain[0] != plainBefore(panel)), 0);
    EXPECT_EQ(cv::countNonZero(sharpened(panel) != 255), 0) << "the box is painted white";
    // The comparison marks changed pixels with 255; clearing the panel from that mask leaves only
    // changes made elsewhere.
    cv::Mat outside = sharpened != before;
    outside(panel).setTo(0);
    EXPECT_EQ(cv::countNonZero(outside), 0) << "nothing outside the box is painted";
    EXPECT_EQ(cv::countNonZero(plain != plainBefore), 0) << "the plain image is only read";

    // Independent copies: later changes to the images do not reach them.
    sharpened.setTo(7);
    plain.setTo(7);
    EXPECT_EQ(cv::countNonZero(regions.sharpened[0] != before(panel)), 0);
    EXPECT_EQ(cv::countNonZero(regions.plain[0] != plainBefore(panel)), 0);
}

TEST(FindTextRegions, LaterOverlappingBoxSeesTheEarlierOnePainted) {
    // A wide panel with a notch cut into its bottom edge, and a smaller panel standing in the notch. The small
    // panel's top row is lower, so the scanner lists it first; the bounding boxes overlap in the notch.
    const cv::Rect big(10, 10, 40, 30), notch(23, 33, 14, 7), small(25, 35, 10, 10);
    cv::Mat sharpened(sceneRows, sceneCols, CV_8UC1, cv::Scalar(0));
    sharpened(big).setTo(180);
    sharpened.at<uchar>(20, 20) = 120;
    // The notch leaves a black gap of two pixels around the small panel, so the two stay separate
    // contours. The big panel's fill drops to about 0.86, still enough to be accepted.
    sharpened(notch).setTo(0);
    sharpened(small).setTo(200);
    // Without this pixel the small box would be uniform and fail the contrast test.
    sharpened.at<uchar>(40, 30) = 150;
    const cv::Mat before = sharpened.clone();

    const TextRegions regions = findTextRegions(sharpened, plainScene());
    ASSERT_EQ(regions.rects, (std::vector<cv::Rect>{small, big, wholeInner}));

    // Moves the overlap from image to crop coordinates: (25, 35, 10, 5) less the corner (10, 10)
    // is (15, 25, 10, 5). Only this part of the big crop may show paint.
    const cv::Rect overlap = (small & big) - big.tl();
    cv::Mat expected = before(big).clone();
    expected(overlap).setTo(255);
    EXPECT_EQ(cv::countNonZero(regions.sharpened[1] != expected), 0);
    EXPECT_EQ(cv::countNonZero(regions.sharpened[0] != before(small)), 0);
}

// Unlike the accepted crops, the last entry shares its pixels with the caller's images, so later
// writes to them show through it.
TEST(FindTextRegions, OffersTheWholeImageWithoutItsBorderAsViews) {
    cv::Mat sharpened = panelScene(cv::Rect(20, 15, 30, 20));
    const cv::Mat plain = plainScene();
    const TextRegions regions = findTextRegions(sharpened, plain);
    ASSERT_EQ(regions.rects.back(), wholeInner);
    EXPECT_TRUE(sharesPixelsWith(regions.sharpened.back(), sharpened, wholeInner));
    EXPECT_TRUE(sharesPixelsWith(regions.plain.back(), plain, wholeInner));
}

TEST(FindTextRegions, WholeImageNeedsContrastOfTwentyFourBorderAndPaintIncluded) {
    const struct {
        const char* name;
        cv::Point where;
        int value;
        bool offered;
    } cases[] = {
        {"inner pixel 23 above the rest", {30, 30}, 123, false},
        {"inner pixel 24 above the rest", {30, 30}, 124, true},
        {"border pixel 23 above the rest", {0, 30}, 123, false},
        {"border pixel 24 above the rest", {0, 30}, 124, true},
    };
    // The pixel at x = 0 lies outside wholeInner yet decides the case: contrast is measured on the
    // full image before the border is cut off.
    for (const auto& c : cases) {
        cv::Mat sharpened(sceneRows, sceneCols, CV_8UC1, cv::Scalar(100));
        sharpened.at<uchar>(c.where) = static_cast<uchar>(c.value);
        const TextRegions regions = findTextRegions(sharpened, plainScene());
        EXPECT_EQ(regions.rects,
                  c.offered ? std::vector<cv::Rect>{wholeInner} : std::vector<cv::Rect>{})
            << c.name;
        EXPECT_EQ(regions.sharpened.size(), regions.rects.size()) << c.name;
        EXPECT_EQ(regions.plain.size(), regions.rects.size()) << c.name;
    }
}

TEST(FindTextRegions, UniformImageGivesNoRegions) {
    for (int value : {0, 128, 255}) {
        cv::Mat sharpened(sceneRows, sceneCols, CV_8UC1, cv::Scalar(value));
        const TextRegions regions = findTextRegions(sharpened, plainScene());
        EXPECT_TRUE(regions.sharpened.empty()) << value;
        EXPECT_TRUE(regions.plain.empty()) << value;
    }
}

TEST(FindTextRegions, PaintedPanelOnWhiteLeavesNoContrastForTheWholeImage) {
    // A dark panel on white: the binary image is inverted, the panel accepted and painted, and what is left is
    // all white.
    const cv::Rect panel(20, 15, 30, 20);
    cv::Mat sharpened(sceneRows, sceneCols, CV_8UC1, cv::Scalar(255));
    sharpened(panel).setTo(0);
    // Gives the panel a contrast of 30; a uniform panel would be rejected, never painted, and the
    // whole image would then be offered.
    sharpened.at<uchar>(25, 35) = 30;
    const TextRegions regions = findTextRegions(sharpened, plainScene());
    EXPECT_EQ(regions.rects, (std::vector<cv::Rect>{panel}));
    EXPECT_EQ(regions.plain.size(), 1u);
}

}  // namespace
}  // namespace readout::testing
