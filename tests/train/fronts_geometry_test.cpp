#include "fronts/quad_geometry.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace readout::train {
namespace {

// The centre of a grey image's mass in pixel-edge coordinates (pixel x's square runs from x to x + 1).
cv::Point2d massCentre(const cv::Mat& image) {
    const cv::Moments m = cv::moments(image);
    return {m.m10 / m.m00 + 0.5, m.m01 / m.m00 + 0.5};
}

cv::Point2d areaCentre(const RowQuad& quad) {
    const cv::Moments m = cv::moments(std::vector<cv::Point2f>(quad.corners.begin(), quad.corners.end()));
    return {m.m10 / m.m00, m.m01 / m.m00};
}

// A box of pixels shrunk, turned and warped in perspective lands where its warped corners say: the warped pixels' mass
// and the warped quad have the same area and centre, closer than the half pixel a careless mapping is off by.
TEST(QuadGeometry, WarpedCornersFollowThePixels) {
    cv::Mat image = cv::Mat::zeros(400, 600, CV_32F);
    const cv::Rect box(150, 170, 220, 60);
    image(box).setTo(1.0);
    const std::vector<cv::Point2f> from = {{0, 0}, {600, 0}, {600, 400}, {0, 400}};
    const std::vector<cv::Point2f> to = {{100, 40}, {380, 90}, {370, 300}, {90, 260}};  // about half size
    const cv::Mat transform = cv::getPerspectiveTransform(from, to);
    cv::Mat moved;
    cv::warpPerspective(image, moved, transform, image.size(), cv::INTER_LINEAR);
    const RowQuad quad = warped({quadOf(cv::Rect2f(box))}, transform)[0];
    EXPECT_NEAR(cv::sum(moved)[0], cv::contourArea(std::vector<cv::Point2f>(quad.corners.begin(), quad.corners.end())),
                cv::sum(moved)[0] * 0.01);
    EXPECT_LT(cv::norm(massCentre(moved) - areaCentre(quad)), 0.1);
}

TEST(QuadGeometry, PlacedScalesThenMoves) {
    const RowQuad quad = placed(quadOf(cv::Rect2f(2, 4, 10, 5)), 2.0, 0.5, cv::Point2f(1, 1));
    EXPECT_EQ(quad.corners[0], cv::Point2f(5, 3));
    EXPECT_EQ(quad.corners[2], cv::Point2f(25, 5.5f));
    const cv::Rect2f bounds = boundsOf({quad});
    EXPECT_EQ(bounds, cv::Rect2f(5, 3, 20, 2.5f));
}

}  // namespace
}  // namespace readout::train
