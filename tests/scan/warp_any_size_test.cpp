#include "warp_any_size.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace readout::scan {
namespace {

constexpr int longSide = 33000;  // beyond what OpenCV's remap takes
constexpr int shortSide = 40;

// Smooth waves on a slow ramp: every place differs from the others, and interpolation stays within a grey level
// of the exact value.
cv::Mat smoothImage(cv::Size size) {
    cv::Mat image(size, CV_8UC1);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            image.at<uchar>(y, x) = cv::saturate_cast<uchar>(100 + 40 * std::sin(x / 9.0 + y / 13.0) +
                                                             30 * std::cos(y / 7.0 - x / 17.0) + 0.002 * (x + y));
    return image;
}

// Rotates and scales about centre and moves centre to the middle of a destination of the given size.
cv::Matx23d levelling(cv::Point2f centre, double angle, double scale, cv::Size size) {
    cv::Matx23d transform = cv::getRotationMatrix2D(centre, angle, scale);
    transform(0, 2) += size.width / 2.0 - centre.x;
    transform(1, 2) += size.height / 2.0 - centre.y;
    return transform;
}

// The straightforward warp: every destination pixel mapped back and interpolated bilinearly in double precision,
// the source's edge repeated beyond it.
cv::Mat referenceWarp(const cv::Mat& src, const cv::Matx23d& transform, cv::Size size) {
    cv::Matx23d inverse;
    cv::invertAffineTransform(transform, inverse);
    const auto pixel = [&](int x, int y) -> double {
        return src.at<uchar>(std::clamp(y, 0, src.rows - 1), std::clamp(x, 0, src.cols - 1));
    };
    cv::Mat out(size, CV_8UC1);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const double sx = inverse(0, 0) * x + inverse(0, 1) * y + inverse(0, 2);
            const double sy = inverse(1, 0) * x + inverse(1, 1) * y + inverse(1, 2);
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            const double value = (1 - fy) * ((1 - fx) * pixel(x0, y0) + fx * pixel(x0 + 1, y0)) +
                                 fy * ((1 - fx) * pixel(x0, y0 + 1) + fx * pixel(x0 + 1, y0 + 1));
            out.at<uchar>(y, x) = cv::saturate_cast<uchar>(value);
        }
    }
    return out;
}

// A source beyond the limit, a destination within it: the same as OpenCV's own warp of a part of the source
// that fits and holds every sample, its edge the source's wherever samples pass the source's edge.
TEST(WarpAffineAnySize, ALargeSourceWarpsAsOpenCVWarpsThePartThatHoldsTheSamples) {
    const cv::Mat wide = smoothImage({longSide, shortSide});
    const cv::Mat tall = wide.t();
    const int partSide = 20000;
    struct Case {
        const char* what;
        const cv::Mat& source;
        cv::Point2f centre;
        double angle;
        cv::Size size;
        int borderMode;
        cv::Rect part;
    };
    const cv::Rect left(0, 0, partSide, shortSide), right(longSide - partSide, 0, partSide, shortSide);
    const Case cases[] = {
        {"a tilted window near the left end", wide, {1000, 20}, 5, {300, 30}, cv::BORDER_REPLICATE, left},
        {"a window past the right end", wide, {32990, 20}, -10, {200, 60}, cv::BORDER_REPLICATE, right},
        {"the same with a constant border", wide, {32990, 20}, -10, {200, 60}, cv::BORDER_CONSTANT, right},
        {"a window wholly past the end", wide, {33500, 20}, 3, {100, 20}, cv::BORDER_REPLICATE, right},
        {"a tall source turned", tall, {20, 20000}, 30, {300, 100}, cv::BORDER_REPLICATE,
         {0, longSide - partSide, shortSide, partSide}},
    };
    for (const Case& c : cases) {
        const cv::Matx23d transform = levelling(c.centre, c.angle, 1.0, c.size);
        cv::Mat warped;
        warpAffineAnySize(c.source, warped, transform, c.size, cv::INTER_LINEAR, c.borderMode, cv::Scalar(7));
        cv::Matx23d partTransform = transform;
        for (int row = 0; row < 2; ++row)
            partTransform(row, 2) += transform(row, 0) * c.part.x + transform(row, 1) * c.part.y;
        cv::Mat expected;
        cv::warpAffine(c.source(c.part), expected, partTransform, c.size, cv::INTER_LINEAR, c.borderMode,
                       cv::Scalar(7));
        EXPECT_LE(cv::norm(warped, expected, cv::NORM_INF), 1.0) << c.what;
    }
}

// A destination beyond the limit is made in tiles; they meet without a seam.
TEST(WarpAffineAnySize, ALargeDestinationWarpsAsAPlainBilinearWarp) {
    const cv::Mat wide = smoothImage({longSide, shortSide});
    struct Case {
        const char* what;
        const cv::Mat& source;
        cv::Point2f centre;
        double angle, scale;
        cv::Size size;
    };
    const cv::Mat tall = wide.t();
    const Case cases[] = {
        {"the whole source, level", wide, {16500, 20}, 0, 1, {longSide, shortSide}},
        {"the whole source, shrunk", wide, {16500, 20}, 0, 0.25, {longSide / 4, shortSide / 4}},
        {"a tall source turned", tall, {20, 20000}, 30, 1, {200, 33500}},
    };
    for (const Case& c : cases) {
        const cv::Matx23d transform = levelling(c.centre, c.angle, c.scale, c.size);
        cv::Mat warped;
        warpAffineAnySize(c.source, warped, transform, c.size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        ASSERT_EQ(warped.size(), c.size) << c.what;
        EXPECT_LE(cv::norm(warped, referenceWarp(c.source, transform, c.size), cv::NORM_INF), 1.0) << c.what;
    }
}

TEST(WarpAffineAnySize, WithinTheLimitItIsWarpAffineItself) {
    const cv::Mat image = smoothImage({900, 300});
    const cv::Size size(400, 120);
    const cv::Matx23d transform = levelling({450, 150}, 17, 0.8, size);
    cv::Mat ours, theirs;
    warpAffineAnySize(image, ours, transform, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::warpAffine(image, theirs, transform, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    EXPECT_EQ(cv::norm(ours, theirs, cv::NORM_INF), 0.0);
}

}  // namespace
}  // namespace readout::scan
