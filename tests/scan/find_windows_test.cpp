/*
 * Tests findWindows, which proposes places in a photo where a display may be. Scenes are drawn
 * with a known display window, and the proposals are compared with it by shared area and by angle.
 * The whole image has to be the first proposal, even when nothing else is found.
 */
#include "find_windows.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "cut_window.h"
#include "scan_image.h"
#include "support/meter_scenes.h"

namespace readout::scan {
namespace {

// Shared area over joint area, from 0 to 1. Two rectangles of equal size that share three quarters
// of their area give 0.75 / 1.25 = 0.6, the bound used below.
double overlap(const cv::RotatedRect& a, const cv::RotatedRect& b) {
    std::vector<cv::Point2f> shared;
    if (cv::rotatedRectangleIntersection(a, b, shared) == cv::INTERSECT_NONE || shared.size() < 3) return 0.0;
    std::vector<cv::Point2f> hull;
    // contourArea needs the corners in order around the shape, which the hull gives.
    cv::convexHull(shared, hull);
    const double common = cv::contourArea(hull);
    return common / (a.size.area() + b.size.area() - common);
}

TEST(FindWindows, TheWholeImageComesFirst) {
    const cv::Mat gray = testing::renderMeterScene({});
    const std::vector<Window> windows = findWindows(gray, maxCandidates);
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.front().kind, "image");
    EXPECT_EQ(windows.front().rect.size, cv::Size2f(gray.cols, gray.rows));
    EXPECT_LE(windows.size(), static_cast<size_t>(maxCandidates));
}

TEST(FindWindows, FindsTheDisplayWindowWithItsTilt) {
    struct Case {
        double tilt;
        bool light;
        int surround;
    };
    const Case cases[] = {{0.0, false, 100}, {7.0, false, 60}, {-11.0, true, 150}, {4.0, true, 30}};
    for (const Case& c : cases) {
        testing::MeterScene scene;
        scene.tiltDegrees = c.tilt;
        scene.lightDigits = c.light;
        scene.surround = c.surround;
        const cv::RotatedRect truth = meterWindow(scene);
        const std::vector<Window> windows = findWindows(testing::renderMeterScene(scene), maxCandidates);
        bool found = false;
        // Starts at 1, as the whole image at 0 is no find.
        for (size_t i = 1; i < windows.size(); ++i) {
            // The same rectangle can be written with its sides swapped and its angle 90 degrees
            // off, so it is brought to one form before its angle is compared with the tilt.
            const cv::RotatedRect rect = lying(windows[i].rect);
            if (overlap(rect, truth) > 0.6 && std::abs(rect.angle - c.tilt) < 2.0) found = true;
        }
        EXPECT_TRUE(found) << "tilt " << c.tilt << " light " << c.light;
    }
}

TEST(FindWindows, AUniformImageHasOnlyItself) {
    const std::vector<Window> windows = findWindows(cv::Mat(200, 300, CV_8UC1, cv::Scalar(128)), maxCandidates);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front().kind, "image");
}

}  // namespace
}  // namespace readout::scan
