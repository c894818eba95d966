/*
 * Draws synthetic grey photos of a seven-segment meter. renderDigitRow paints a level window with
 * the digits; renderMeterScene lays out clutter and a panel, warps that window onto them, then
 * blurs and adds noise. Both the painted row and the rectangle that places it take their size from
 * windowSize, so a change to margins or spacing has to go through it. Lengths scale with
 * digitHeight, while squash narrows only digit widths and the gaps between them.
 */
#include "support/meter_scenes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace readout::testing {

namespace {

constexpr double cellWidth = 0.55;  // a digit's width, in digit heights
constexpr double cellGap = 0.22;    // between digits
constexpr double thickness = 0.12;  // of a segment
constexpr double segmentGap = 0.04; // between the segments of a digit
constexpr double windowMarginX = 0.5;
constexpr double windowMarginY = 0.35;
constexpr double pi = 3.14159265358979323846;

// Segments a-g of a digit, as set bits: a top, b top right, c bottom right, d bottom, e bottom left, f top
// left, g middle.
int segmentsOf(char digit) {
    // Indexed by distance from '0', so the argument must be '0' to '9'. For example, '1' gives
    // 0x06, bits 1 and 2, the two right-hand bars.
    static const int segments[] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    return segments[digit - '0'];
}

// A hexagonal bar from (x0, y0) to (x1, y1), horizontal or vertical, with pointed ends.
std::vector<cv::Point2d> bar(double x0, double y0, double x1, double y1, double t) {
    const double h = t / 2.0;
    // Exact comparison works because callers pass the same variable for both y values of a
    // horizontal bar.
    if (y0 == y1)
        return {{x0, y0}, {x0 + h, y0 - h}, {x1 - h, y0 - h}, {x1, y0}, {x1 - h, y0 + h}, {x0 + h, y0 + h}};
    return {{x0, y0}, {x0 + h, y0 + h}, {x0 + h, y1 - h}, {x0, y1}, {x0 - h, y1 - h}, {x0 - h, y0 + h}};
}

void fillSlanted(cv::Mat& image, std::vector<cv::Point2d> polygon, double baseline, double slant, int value) {
    constexpr int shift = 4;  // sub-pixel bits of fillPoly
    std::vector<cv::Point> points;
    for (cv::Point2d& p : polygon) {
        // Shears about the baseline: points on it stay put and higher ones move right for a
        // positive slant. At 10 degrees, a point 120 above moves about 21 pixels.
        p.x += (baseline - p.y) * std::tan(slant * pi / 180.0);
        // fillPoly takes fixed-point integers here, so 10.5 becomes 168 with 4 fractional bits.
        points.emplace_back(static_cast<int>(std::lround(p.x * (1 << shift))), static_cast<int>(std::lround(p.y * (1 << shift))));
    }
    cv::fillPoly(image, std::vector<std::vector<cv::Point>>{points}, cv::Scalar(value), cv::LINE_AA, shift);
}

void drawDigit(cv::Mat& image, char digit, double x, double y, double height, double width, const MeterScene& scene,
               int value, int ghostValue) {
    const double t = thickness * height, g = segmentGap * height;
    // These are centre lines, inset by half a thickness so that the bars' outer edges stay inside
    // the digit's box.
    const double left = x + t / 2, right = x + width - t / 2;
    const double top = y + t / 2, middle = y + height / 2, bottom = y + height - t / 2;
    const std::vector<std::vector<cv::Point2d>> bars = {
        bar(left + g, top, right - g, top, t),         bar(right, top + g, right, middle - g, t),
        bar(right, middle + g, right, bottom - g, t),  bar(left + g, bottom, right - g, bottom, t),
        bar(left, middle + g, left, bottom - g, t),    bar(left, top + g, left, middle - g, t),
        bar(left + g, middle, right - g, middle, t)};
    const int lit = segmentsOf(digit);
    for (int s = 0; s < 7; ++s) {
        const bool on = lit & (1 << s);
        // Unlit bars are drawn too when ghost is positive, in the fainter value.
        if (on || scene.ghost > 0) fillSlanted(image, bars[s], y + height, scene.slantDegrees, on ? value : ghostValue);
    }
}

double rowWidth(const MeterScene& scene) {
    const double h = scene.digitHeight, w = cellWidth * h * scene.squash, gap = cellGap * h * scene.squash;
    double width = 0;
    for (char c : scene.text)
        if (c != '.') width += w + gap;
    // Each digit added a gap after itself, so the last one comes off. With height 120 and squash
    // 1, five digits take 5 x 92.4 - 26.4 = 435.6. Points add nothing, matching the drawing loop
    // in renderDigitRow.
    return width - gap;
}

cv::Size windowSize(const MeterScene& scene) {
    const double h = scene.digitHeight;
    // Shearing pushes the digits' tops sideways by this much, so the window is widened by it.
    const double slantRoom = std::abs(std::tan(scene.slantDegrees * pi / 180.0)) * h;
    return cv::Size(static_cast<int>(rowWidth(scene) + slantRoom + 2 * windowMarginX * h),
                    static_cast<int>(h * (1 + 2 * windowMarginY)));
}

}  // namespace

cv::Mat renderDigitRow(const MeterScene& scene) {
    const double h = scene.digitHeight, w = cellWidth * h * scene.squash, gap = cellGap * h * scene.squash;
    const int ground = scene.lightDigits ? scene.ink : scene.windowGround;
    const int ink = scene.lightDigits ? scene.windowGround : scene.ink;
    // Ghost is the fraction of the way from ground to ink: ground 200, ink 40 and ghost 0.25 give
    // 160.
    const int ghostValue = static_cast<int>(ground + scene.ghost * (ink - ground));
    cv::Mat window(windowSize(scene), CV_8UC1, cv::Scalar(ground));
    double x = windowMarginX * h;
    const double y = windowMarginY * h;
    if (scene.bezel) {
        const int inset = std::max(1, static_cast<int>(0.08 * h));
        cv::rectangle(window, cv::Rect(inset, inset, window.cols - 2 * inset, window.rows - 2 * inset),
                      cv::Scalar(ink), std::max(2, static_cast<int>(0.06 * h)));
    }
    if (scene.caption)
        cv::putText(window, "CUM kWh", cv::Point(static_cast<int>(x), static_cast<int>(0.3 * h)), cv::FONT_HERSHEY_SIMPLEX,
                    h / 140.0, cv::Scalar(ink), std::max(1, static_cast<int>(h / 40)), cv::LINE_AA);
    for (char c : scene.text) {
        // x already stands past the gap after the previous digit, so x - gap / 2 is the middle of
        // that gap. The point leaves x alone and the next digit keeps its place.
        if (c == '.') {
            const double side = thickness * h;
            fillSlanted(window, {{x - gap / 2 - side / 2, y + h - side}, {x - gap / 2 + side / 2, y + h - side},
                                 {x - gap / 2 + side / 2, y + h}, {x - gap / 2 - side / 2, y + h}},
                        y + h, scene.slantDegrees, ink);
            continue;
        }
        drawDigit(window, c, x, y, h, w, scene, ink, ghostValue);
        x += w + gap;
    }
    // Applied after all drawing, so digits and ground darken alike. The factor falls linearly from
    // 1 at the left: shading 0.4 gives 0.8 at half width.
    if (scene.shading > 0) {
        cv::Mat light(window.size(), CV_32F);
        for (int col = 0; col < window.cols; ++col)
            light.col(col).setTo(1.0 - scene.shading * col / window.cols);
        cv::Mat value;
        window.convertTo(value, CV_32F);
        cv::multiply(value, light, value);
        value.convertTo(window, CV_8U);
    }
    return window;
}

MeterScene tiltedFiveDigitPhoto() {
    MeterScene scene;
    scene.text = "40725";
    scene.photo = cv::Size(1280, 720);
    scene.digitHeight = 120;
    scene.tiltDegrees = 9;
    scene.slantDegrees = 10;
    scene.label = false;
    return scene;
}

cv::RotatedRect meterWindow(const MeterScene& scene) {
    const cv::Size size = windowSize(scene);
    // A 1280 x 720 photo puts the centre at (640, 302.4), a little above the middle.
    const cv::Point2f centre(scene.photo.width * 0.5f, scene.photo.height * 0.42f);
    return cv::RotatedRect(centre, cv::Size2f(size), static_cast<float>(scene.tiltDegrees));
}

cv::Mat renderMeterScene(const MeterScene& scene) {
    // Clutter and noise draw from this one generator in turn, so adding or removing a draw in the
    // loop also changes the noise.
    cv::RNG rng(scene.seed);
    cv::Mat photo(scene.photo, CV_8UC1, cv::Scalar(scene.surround));
    // Clutter on the surround: bars and blocks of other greys, printed labels.
    for (int i = 0; i < 12; ++i) {
        const cv::Point corner(rng.uniform(0, photo.cols), rng.uniform(0, photo.rows));
        // Blocks may run over the photo's edge; OpenCV clips them.
        const cv::Size size(rng.uniform(5, photo.cols / 6), rng.uniform(5, photo.rows / 8));
        cv::rectangle(photo, cv::Rect(corner, size), cv::Scalar(rng.uniform(20, 235)), cv::FILLED);
    }
    const cv::RotatedRect window = meterWindow(scene);
    // The panel the window sits in, and the window itself.
    const cv::RotatedRect panel(window.center, window.size + cv::Size2f(window.size.height, window.size.height * 1.4f),
                                window.angle);
    cv::Point2f corners[4];
    panel.points(corners);
    std::vector<cv::Point> outline(corners, corners + 4);
    cv::fillConvexPoly(photo, outline, cv::Scalar(235), cv::LINE_AA);
    // The label starts from the window's untilted left edge and stays level, whatever the tilt.
    const cv::Point labelAt(static_cast<int>(window.center.x - window.size.width / 2),
                            static_cast<int>(window.center.y + window.size.height * 0.5f + scene.digitHeight * 0.45));
    if (scene.label)
        cv::putText(photo, "kWh 5257", labelAt, cv::FONT_HERSHEY_SIMPLEX, scene.digitHeight / 90.0, cv::Scalar(30), 2,
                cv::LINE_AA);

    const cv::Mat row = renderDigitRow(scene);
    // getRotationMatrix2D turns anticlockwise for positive angles and RotatedRect clockwise, hence
    // the minus sign; without it the row would tilt against its panel.
    cv::Mat place = cv::getRotationMatrix2D(cv::Point2f(row.cols / 2.0f, row.rows / 2.0f), -scene.tiltDegrees, 1.0);
    // The rotation keeps the row's own centre fixed; these two shifts carry that centre to the
    // window's.
    place.at<double>(0, 2) += window.center.x - row.cols / 2.0;
    place.at<double>(1, 2) += window.center.y - row.rows / 2.0;
    // The transparent border leaves photo pixels outside the row as they were, which preserves the
    // panel and clutter.
    cv::warpAffine(row, photo, place, photo.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);

    // Blurring comes before the noise, which would otherwise be smoothed away with the edges.
    if (scene.blurSigma > 0) cv::GaussianBlur(photo, photo, cv::Size(0, 0), scene.blurSigma);
    if (scene.noise > 0) {
        // Signed 16-bit values hold negative noise and sums outside 0 to 255; the final conversion
        // saturates, so 250 + 20 becomes 255 instead of wrapping.
        cv::Mat noise(photo.size(), CV_16S);
        rng.fill(noise, cv::RNG::NORMAL, 0, scene.noise);
        cv::Mat noisy;
        photo.convertTo(noisy, CV_16S);
        noisy += noise;
        noisy.convertTo(photo, CV_8U);
    }
    return photo;
}

}  // namespace readout::testing
