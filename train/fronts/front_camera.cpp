#include "front_camera.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "front_ground.h"
#include "quad_geometry.h"

namespace readout::train {

namespace {

constexpr double maxForeshortening = 0.12;  // of the scale, along one axis
constexpr double depthChance = 0.6;         // of views in perspective; the others look straight on, turned
constexpr double maxDepthSlope = 0.25;      // scale change across the photo from perspective
constexpr double offCentre = 0.15;          // of the photo's size, how far the anchor may land from its middle
constexpr float keepMargin = 2.0f;          // pixels between the kept corners and the photo's edge
constexpr double defocusChance = 0.3;
constexpr double maxDefocus = 3.5;          // pixels of blur at the photo's size
constexpr double maxDefocusShare = 0.12;    // of the smallest digits' height

cv::Mat translation(double x, double y) { return (cv::Mat_<double>(3, 3) << 1, 0, x, 0, 1, y, 0, 0, 1); }

cv::Mat scaling(double sx, double sy) { return (cv::Mat_<double>(3, 3) << sx, 0, 0, 0, sy, 0, 0, 0, 1); }

cv::Mat rotation(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return (cv::Mat_<double>(3, 3) << c, -s, 0, s, c, 0, 0, 0, 1);
}

}  // namespace

cv::Mat frameView(cv::Size photo, cv::Point2f anchor, const std::vector<RowQuad>& keep, double maxDegrees,
                  RandomSource& random) {
    const double longer = std::max(photo.width, photo.height);
    const bool deep = random.chance(depthChance);
    const double px = deep ? random.uniform(-maxDepthSlope, maxDepthSlope) / longer : 0.0;
    const double py = deep ? random.uniform(-maxDepthSlope, maxDepthSlope) / longer : 0.0;
    const cv::Mat depth = (cv::Mat_<double>(3, 3) << 1, 0, 0, 0, 1, 0, px, py, 1);
    const double squeeze = 1.0 - random.uniform(0.0, maxForeshortening);
    const cv::Mat foreshorten = random.chance(0.5) ? scaling(squeeze, 1.0) : scaling(1.0, squeeze);
    const double turn = random.uniform(-maxDegrees, maxDegrees) * CV_PI / 180.0;
    const cv::Point2d target(photo.width * (0.5 + random.uniform(-offCentre, offCentre)),
                             photo.height * (0.5 + random.uniform(-offCentre, offCentre)));
    cv::Mat view = translation(target.x, target.y) * depth * rotation(turn) * foreshorten *
                   translation(-anchor.x, -anchor.y);
    if (keep.empty()) return view;

    // Shrink about the target until the kept corners fit, then move them inside.
    const cv::Rect2f room(keepMargin, keepMargin, photo.width - 2 * keepMargin, photo.height - 2 * keepMargin);
    cv::Rect2f bounds = boundsOf(warped(keep, view));
    if (bounds.width > room.width || bounds.height > room.height) {
        const double shrink = 0.98 * std::min(room.width / bounds.width, room.height / bounds.height);
        view = translation(target.x, target.y) * scaling(shrink, shrink) * translation(-target.x, -target.y) * view;
        bounds = boundsOf(warped(keep, view));
    }
    const double dx = std::max(0.0f, room.x - bounds.x) - std::max(0.0f, bounds.br().x - room.br().x);
    const double dy = std::max(0.0f, room.y - bounds.y) - std::max(0.0f, bounds.br().y - room.br().y);
    return translation(dx, dy) * view;
}

cv::Mat shoot(const Device& device, const cv::Mat& view, cv::Size photo, double digitPixels, RandomSource& random) {
    // The surroundings are drawn straight in the photo (a random ground looks the same turned), and only the part
    // of the photo the front covers is warped: most of a wide shot's cost was the ground's warp.
    cv::Mat shot(photo, CV_32F);
    paintGround(shot, digitPixels, random);
    const std::vector<cv::Point2f> outline = warped(device.outline, view);
    const cv::Rect covered = cv::boundingRect(outline);
    const cv::Rect roi = cv::Rect(covered.x - 1, covered.y - 1, covered.width + 2, covered.height + 2) &
                         cv::Rect(0, 0, photo.width, photo.height);
    if (roi.empty()) return shot;
    const cv::Mat transform = translation(-roi.x, -roi.y) * view;
    cv::Mat front;
    // A view without depth warps as an affine map, at half the cost.
    if (transform.at<double>(2, 0) == 0.0 && transform.at<double>(2, 1) == 0.0) {
        cv::warpAffine(device.image, front, transform.rowRange(0, 2) / transform.at<double>(2, 2), roi.size(),
                       cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    } else {
        cv::warpPerspective(device.image, front, transform, roi.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    }
    // The outline's polygon, anti-aliased, says how much of each pixel the front covers (fillPoly takes centres).
    constexpr int shift = 4;
    std::vector<cv::Point> corners;
    for (const cv::Point2f& p : outline) {
        corners.emplace_back(cvRound((p.x - roi.x - 0.5f) * (1 << shift)), cvRound((p.y - roi.y - 0.5f) * (1 << shift)));
    }
    cv::Mat cover = cv::Mat::zeros(roi.size(), CV_8U);
    cv::fillPoly(cover, std::vector<std::vector<cv::Point>>{corners}, cv::Scalar(255), cv::LINE_AA, shift);
    cv::Mat weight;
    cover.convertTo(weight, CV_32F, 1.0 / 255.0);
    cv::Mat ground = shot(roi);
    ground += (front - ground).mul(weight);
    return shot;
}

bool defocus(cv::Mat& photo, double smallestDigit, RandomSource& random) {
    const double most = std::min(maxDefocus, smallestDigit * maxDefocusShare);
    if (!random.chance(defocusChance) || most < 1.0) return false;
    // Blurred at half size: the same look at a quarter of the cost, since little detail is left to keep.
    const double sigma = random.uniform(1.0, most);
    cv::Mat half;
    cv::resize(photo, half, cv::Size((photo.cols + 1) / 2, (photo.rows + 1) / 2), 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(half, half, cv::Size(0, 0), sigma / 2);
    cv::resize(half, photo, photo.size(), 0, 0, cv::INTER_LINEAR);
    return true;
}

}  // namespace readout::train
