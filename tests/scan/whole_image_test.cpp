/*
 * Tests wholeImageVariants, which makes the images for reading a photo without cutting a window
 * out of it. The result has a fixed order that the tests index by: the photo at each height in its
 * own shape, then at each height narrowed if it is squashed, and last the two with segments
 * joined, dark ink before light.
 */
#include "whole_image.h"

#include <gtest/gtest.h>

namespace readout::scan {
namespace {

TEST(WholeImageVariants, ScaleThePhotoToEachHeightAsShapedAndNarrowedWhenSquashed) {
    struct Case {
        cv::Size size;
        double squash;
        int variants;
    };
    // One variant for each height when the squash is 1, twice as many otherwise.
    const Case cases[] = {{{2523, 1207}, 1.0, 2}, {{200, 31}, 1.0, 2}, {{200, 31}, 2.0, 4},
                          {{140, 70}, 1.5, 4},    {{60, 400}, 1.0, 2}};
    for (const Case& c : cases) {
        cv::Mat gray(c.size, CV_8UC1);
        cv::randu(gray, 0, 256);
        const std::vector<Variant> variants = wholeImageVariants(gray, c.squash);
        // The scaled ones, then the two joined ones.
        ASSERT_EQ(static_cast<int>(variants.size()), c.variants + 2) << c.size;
        ASSERT_LE(c.variants + 2, wholeImageVariantLimit);
        for (int i = 0; i < c.variants; ++i) {
            const Variant& variant = variants[i];
            // The heights repeat for the narrowed half, so the remainder picks the height and the
            // position in the list tells whether the squash applies.
            const int height = wholeImageHeights[i % wholeImageHeightCount];
            const double squash = i < wholeImageHeightCount ? 1.0 : c.squash;
            EXPECT_EQ(variant.window, -1) << variant.name;
            EXPECT_EQ(variant.image.type(), CV_8UC1);
            EXPECT_EQ(variant.image.rows, height) << variant.name;
            // A 200 by 31 photo with squash 2 has an aspect of 200 / 31 / 2 = 3.23, so at a height
            // of 62 it would be 200 pixels wide.
            const double aspect = static_cast<double>(c.size.width) / c.size.height / squash;
            EXPECT_NEAR(variant.image.cols, aspect * height, 1.0) << variant.name;
            EXPECT_NE(variant.name.find(std::to_string(height)), std::string::npos) << variant.name;
        }
    }
}

TEST(WholeImageVariants, JoinTheGapsBetweenSegmentsOfEitherInk) {
    // Two dark segments 2 pixels apart on a light ground, already at the first height.
    cv::Mat gray(wholeImageHeights[0], 60, CV_8UC1, cv::Scalar(255));
    // The segments cover columns 10 to 19 and 22 to 31, which leaves columns 20 and 21 as the gap.
    gray(cv::Rect(10, 10, 10, 36)).setTo(0);
    gray(cv::Rect(22, 10, 10, 36)).setTo(0);
    for (double squash : {1.0, 2.0}) {
        const std::vector<Variant> variants = wholeImageVariants(gray, squash);
        ASSERT_GE(variants.size(), 2u);
        const Variant& dark = variants[variants.size() - 2];
        const Variant& light = variants.back();
        EXPECT_NE(dark.name.find("dark segments joined"), std::string::npos) << dark.name;
        EXPECT_NE(light.name.find("light segments joined"), std::string::npos) << light.name;
        ASSERT_EQ(dark.image.rows, wholeImageHeights[0]);
        ASSERT_EQ(dark.image.cols, cvRound(60 / squash));
        // With squash 2 the image is 30 pixels wide and the columns below no longer fit, so only
        // its size and names are checked.
        if (squash != 1.0) continue;
        // Rows 20 to 35 lie well inside the segments, away from their ends at rows 10 and 45.
        const auto gapOf = [](const cv::Mat& image) { return image(cv::Rect(20, 20, 2, 16)); };
        EXPECT_EQ(cv::countNonZero(gapOf(dark.image)), 0) << "dark ink spread over the gap";
        EXPECT_EQ(cv::countNonZero(gapOf(light.image) != 255), 0) << "light ink spread, the gap stays light";
        // Column 10 was the left segment's outer edge; spreading the light ground has to eat it
        // away.
        EXPECT_EQ(light.image.at<uchar>(25, 10), 255) << "the dark segments narrowed";
    }
}

// Neither scaled nor joined variants are made.
TEST(WholeImageVariants, AnEmptyImageHasNone) { EXPECT_TRUE(wholeImageVariants(cv::Mat(), 1.0).empty()); }

}  // namespace
}  // namespace readout::scan
