/*
 * Paints 8-bit grey test images with OpenCV: ground, shapes and digits come first, and addNoise
 * runs last over the finished picture. Each generator starts its own cv::RNG from sceneSeed plus a
 * fixed offset, so in one build the same arguments give the same image. Where the generator is
 * passed on, it goes by reference and one sequence runs through the whole image. Adding, removing
 * or reordering a random draw therefore changes what is drawn after it, and benchmark inputs with
 * it.
 */
#include "synthetic_scenes.h"

#include <opencv2/imgproc.hpp>

namespace readout::bench {

namespace {

constexpr uint64_t sceneSeed = 20240601;
constexpr int panelGrey = 215;
constexpr int inkGrey = 35;
constexpr double noiseSigma = 6.0;
// randomText picks by position, so a character listed twice, such as W or L, comes up twice as
// often.
const std::string labelChars = "0123456789ABCDEFKLMNTVWkWhLITRES$.:-";

std::string randomText(cv::RNG& rng, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += labelChars[rng.uniform(0, static_cast<int>(labelChars.size()))];
    return text;
}

// The sum is taken in signed 16 bits because the noise is negative about half the time. Converting
// back saturates instead of wrapping: 250 + 9 ends as 255 and 3 - 5 as 0.
void addNoise(cv::Mat& image, cv::RNG& rng) {
    cv::Mat noise(image.size(), CV_16SC1);
    rng.fill(noise, cv::RNG::NORMAL, 0.0, noiseSigma);
    cv::Mat sum;
    image.convertTo(sum, CV_16SC1);
    sum += noise;
    sum.convertTo(image, CV_8UC1);
}

// Digits drawn to fill the given height, starting at x; returns the x after the last one.
int drawDigits(cv::Mat& image, const std::string& digits, cv::Point origin, int height, int gap, int ink) {
    // A height of 44 gives scale 2.0 and, by the next line, strokes 5 pixels thick.
    const double scale = height / 22.0;  // FONT_HERSHEY_SIMPLEX digits stand about 22 units tall at scale 1
    const int thickness = std::max(1, height / 8);
    int x = origin.x;
    for (char c : digits) {
        const std::string glyph(1, c);
        int baseline = 0;
        const cv::Size size = cv::getTextSize(glyph, cv::FONT_HERSHEY_SIMPLEX, scale, thickness, &baseline);
        cv::putText(image, glyph, cv::Point(x, origin.y), cv::FONT_HERSHEY_SIMPLEX, scale, cv::Scalar(ink), thickness,
                    cv::LINE_AA);
        // The gap may be negative, which draws the next digit over the right edge of this one;
        // digitLine uses that for touching digits.
        x += size.width + gap;
    }
    return x;
}

}  // namespace

cv::Mat clutteredScene(cv::Size size) {
    cv::RNG rng(sceneSeed);
    cv::Mat scene(size, CV_8UC1);
    // Uneven light: a diagonal ramp.
    for (int y = 0; y < size.height; ++y) {
        uchar* row = scene.ptr<uchar>(y);
        // The ramp runs from 70 at the top left to 149 at the bottom right: at 640 x 480 the last
        // pixel gets 70 + 80 * 1118 / 1120, cut to 149. It stays well inside the range of a uchar.
        for (int x = 0; x < size.width; ++x) row[x] = static_cast<uchar>(70 + 80 * (x + y) / (size.width + size.height));
    }
    // Clutter grows with the image: a height of 1200 gives a unit of 20, so boxes are 20 to 239
    // wide and 20 to 119 tall. Small images keep a unit of 8.
    const int unit = std::max(8, size.height / 60);
    for (int k = 0; k < 60; ++k) {  // frames, boxes and labels
        const cv::Point corner(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Size box(rng.uniform(unit, 12 * unit), rng.uniform(unit, 6 * unit));
        // The upper bound of uniform is exclusive, so the thickness is -1 to 3; -1 is cv::FILLED
        // and gives a solid box that hides what lies under it.
        cv::rectangle(scene, cv::Rect(corner, box), cv::Scalar(rng.uniform(0, 256)), rng.uniform(-1, 4));
        cv::putText(scene, randomText(rng, rng.uniform(2, 9)), corner + cv::Point(4, box.height - 4),
                    cv::FONT_HERSHEY_SIMPLEX, rng.uniform(0.4, 1.6), cv::Scalar(rng.uniform(0, 256)),
                    rng.uniform(1, 3));
    }
    for (int k = 0; k < 40; ++k) {  // wires and edges
        cv::line(scene, {rng.uniform(0, size.width), rng.uniform(0, size.height)},
                 {rng.uniform(0, size.width), rng.uniform(0, size.height)}, cv::Scalar(rng.uniform(0, 256)),
                 rng.uniform(1, 5));
    }
    for (int k = 0; k < size.area() / 400; ++k) {  // specks
        cv::circle(scene, {rng.uniform(0, size.width), rng.uniform(0, size.height)}, rng.uniform(0, 3),
                   cv::Scalar(rng.uniform(0, 256)), cv::FILLED);
    }
    // The display: a panel with a number.
    const cv::Rect panel(size.width / 3, size.height / 3, size.width / 4, size.height / 8);
    // scene(panel) is a view on the scene's own pixels, so this paints into the scene. The panel
    // comes after the clutter, which would otherwise cover the digits.
    scene(panel).setTo(panelGrey);
    // The origin is the left end of the baseline, as putText takes it. A panel 100 high gets
    // digits 60 tall standing on its row 80, with gaps of 10.
    drawDigits(scene, "1234.5", panel.tl() + cv::Point(panel.width / 12, panel.height * 4 / 5), panel.height * 3 / 5,
               panel.height / 10, inkGrey);
    // The blur softens drawn edges and has to precede the noise, which it would smooth away.
    cv::GaussianBlur(scene, scene, cv::Size(3, 3), 0.8);
    addNoise(scene, rng);
    return scene;
}

cv::Mat clutteredPanel(cv::Size size) {
    cv::RNG rng(sceneSeed + 1);
    cv::Mat panel(size, CV_8UC1, cv::Scalar(panelGrey));
    const int height = size.height / 2;
    drawDigits(panel, "08251.7", cv::Point(size.width / 10, size.height * 3 / 4), height, height / 6, inkGrey);
    cv::putText(panel, "kWh", cv::Point(size.width * 4 / 5, size.height / 4), cv::FONT_HERSHEY_SIMPLEX,
                size.height / 120.0, cv::Scalar(inkGrey), 2);
    cv::rectangle(panel, cv::Rect(2, 2, size.width - 4, size.height - 4), cv::Scalar(90), 3);
    // One speck for 300 pixels, of radius 0 or 1, drawn after the digits so that some can fall on
    // the strokes.
    for (int k = 0; k < size.area() / 300; ++k) {
        cv::circle(panel, {rng.uniform(0, size.width), rng.uniform(0, size.height)}, rng.uniform(0, 2),
                   cv::Scalar(rng.uniform(0, 256)), cv::FILLED);
    }
    addNoise(panel, rng);
    return panel;
}

cv::Mat digitLine(cv::Size size, const std::string& digits, bool touching) {
    cv::RNG rng(sceneSeed + 2);
    cv::Mat line(size, CV_8UC1, cv::Scalar(panelGrey));
    const int height = size.height * 3 / 4;
    const int gap = touching ? -height / 8 : height / 3;
    // The baseline leaves equal margins above and below: 96 - (96 - 72) / 2 = 84, so the digits
    // fill about rows 12 to 84.
    drawDigits(line, digits, cv::Point(size.height / 4, size.height - (size.height - height) / 2), height, gap,
               inkGrey);
    addNoise(line, rng);
    return line;
}

}  // namespace readout::bench
