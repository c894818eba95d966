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
    const Case cases[] = {{{2523, 1207}, 1.0, 2}, {{200, 31}, 1.0, 2}, {{200, 31}, 2.0, 4},
                          {{140, 70}, 1.5, 4},    {{60, 400}, 1.0, 2}};
    for (const Case& c : cases) {
        cv::Mat gray(c.size, CV_8UC1);
        cv::randu(gray, 0, 256);
        const std::vector<Variant> variants = wholeImageVariants(gray, c.squash);
        ASSERT_EQ(static_cast<int>(variants.size()), c.variants) << c.size;
        ASSERT_LE(c.variants, wholeImageVariantLimit);
        for (int i = 0; i < c.variants; ++i) {
            const Variant& variant = variants[i];
            const int height = wholeImageHeights[i % wholeImageHeightCount];
            const double squash = i < wholeImageHeightCount ? 1.0 : c.squash;
            EXPECT_EQ(variant.window, -1) << variant.name;
            EXPECT_EQ(variant.image.type(), CV_8UC1);
            EXPECT_EQ(variant.image.rows, height) << variant.name;
            const double aspect = static_cast<double>(c.size.width) / c.size.height / squash;
            EXPECT_NEAR(variant.image.cols, aspect * height, 1.0) << variant.name;
            EXPECT_NE(variant.name.find(std::to_string(height)), std::string::npos) << variant.name;
        }
    }
}

TEST(WholeImageVariants, AnEmptyImageHasNone) { EXPECT_TRUE(wholeImageVariants(cv::Mat(), 1.0).empty()); }

}  // namespace
}  // namespace readout::scan
