#include "area_shrink.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace readout::reader {
namespace {

cv::Mat directArea(const cv::Mat& grey, cv::Size size) {
    cv::Mat out;
    cv::resize(grey, out, size, 0, 0, cv::INTER_AREA);
    return out;
}

// Blocks of random grey with a few sharp strokes: detail that a misplaced or mis-weighted shrink would show.
cv::Mat texturedImage(cv::Size size) {
    cv::Mat coarse(size.height / 16 + 1, size.width / 16 + 1, CV_8U);
    cv::randu(coarse, 0, 256);
    cv::Mat image;
    cv::resize(coarse, image, size, 0, 0, cv::INTER_NEAREST);
    for (int x = 7; x < size.width; x += 97) image.col(x).setTo(255);
    cv::rectangle(image, cv::Rect(size.width - 40, size.height / 2, 30, 30), cv::Scalar(0), cv::FILLED);
    return image;
}

// Where OpenCV's fast path applies, or the image is small, the result is its own area average; on large images of
// any other factor it stays close to it, with every output pixel over the same part of the image.
TEST(AreaShrunk, IsOpenCVsAreaAverageOrCloseToIt) {
    struct Case {
        cv::Size from, to;
        bool same;
    };
    for (const Case& c : {Case{{2560, 1440}, {512, 288}, true}, Case{{2560, 1440}, {1280, 720}, true},
                          Case{{967, 295}, {105, 32}, true}, Case{{200, 64}, {100, 32}, true},
                          Case{{2560, 1440}, {57, 32}, false}, Case{{2048, 1152}, {1280, 720}, false},
                          Case{{4001, 3003}, {512, 384}, false}, Case{{1231, 1455}, {27, 32}, false}}) {
        const cv::Mat image = texturedImage(c.from);
        const cv::Mat fast = areaShrunk(image, c.to), direct = directArea(image, c.to);
        ASSERT_EQ(fast.size(), c.to);
        cv::Mat difference;
        cv::absdiff(fast, direct, difference);
        if (c.same) {
            EXPECT_EQ(cv::countNonZero(difference), 0) << c.from << c.to;
        } else {
            EXPECT_LT(cv::mean(difference)[0], 1.0) << c.from << c.to;
            EXPECT_LT(cv::norm(difference, cv::NORM_INF), 32.0) << c.from << c.to;
        }
    }
}

}  // namespace
}  // namespace readout::reader
