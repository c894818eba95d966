#include "whole_image.h"

#include <gtest/gtest.h>

namespace readout::scan {
namespace {

TEST(WholeImageVariants, ScaleThePhotoToEachHeightKeepingItsShape) {
    struct Case {
        cv::Size size;
    };
    const Case cases[] = {{{2523, 1207}}, {{200, 31}}, {{140, 70}}, {{60, 400}}};
    for (const Case& c : cases) {
        cv::Mat gray(c.size, CV_8UC1);
        cv::randu(gray, 0, 256);
        const std::vector<Variant> variants = wholeImageVariants(gray);
        ASSERT_EQ(static_cast<int>(variants.size()), wholeImageVariantCount) << c.size;
        for (int i = 0; i < wholeImageVariantCount; ++i) {
            const Variant& variant = variants[i];
            EXPECT_EQ(variant.window, -1) << variant.name;
            EXPECT_EQ(variant.image.type(), CV_8UC1);
            EXPECT_EQ(variant.image.rows, wholeImageHeights[i]) << variant.name;
            const double aspect = static_cast<double>(c.size.width) / c.size.height;
            EXPECT_NEAR(variant.image.cols, aspect * wholeImageHeights[i], 1.0) << variant.name;
            EXPECT_NE(variant.name.find(std::to_string(wholeImageHeights[i])), std::string::npos) << variant.name;
        }
    }
}

TEST(WholeImageVariants, AnEmptyImageHasNone) { EXPECT_TRUE(wholeImageVariants(cv::Mat()).empty()); }

}  // namespace
}  // namespace readout::scan
