/*
 * Draws the fixed reading 4.07 into a mask of lit pixels, boxing each character on the way, then
 * turns the mask into dark ink on a light ground.
 */
#include "segment_scene.h"

#include <opencv2/imgproc.hpp>

#include "render_segments.h"

namespace readout::train {

Scene segmentScene() {
    cv::Mat lit = cv::Mat::zeros(120, 260, CV_8U), ghost = cv::Mat::zeros(120, 260, CV_8U);
    Scene scene;
    SegmentStyle style;
    const struct {
        char symbol;
        float x;
    } cells[] = {{'4', 40}, {'0', 110}, {'7', 150}};
    for (const auto& c : cells) {
        const std::vector<cv::Point2f> corners = drawSegmentDigit(lit, ghost, c.symbol - '0', {c.x, 30}, style);
        scene.chars.push_back({cv::boundingRect(corners), c.symbol});
    }
    const cv::Rect point(82, 79, 7, 7);
    cv::rectangle(lit, point, cv::Scalar(255), cv::FILLED);
    // The point is added last, so chars runs 4, 0, 7, point and not in reading order.
    scene.chars.push_back({point, '.'});
    // A fully lit 255 takes 190 off the ground of 225, which leaves ink of 35.
    scene.image = cv::Mat(lit.size(), CV_8U, cv::Scalar(225)) - lit * (190.0 / 255.0);
    scene.reading = "4.07";
    return scene;
}

}  // namespace readout::train
