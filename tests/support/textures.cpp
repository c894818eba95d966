/*
 * Draws 8-bit single-channel images whose texture or text gives a recogniser a known load. Each
 * function takes its sizes as arguments, fills a new matrix and returns it, sharing no state, so
 * calls may come in any order. Random content comes from generators seeded inside the call, so
 * equal arguments give equal pixels. The text images size their strokes from the font scale, and
 * the display image uses the noise function for its surround.
 */
#include "support/textures.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace readout::testing {

// The block grid is rounded up, then stretched by nearest neighbour to the exact size. Blocks are
// exactly blockSide pixels when it divides both sizes: 16 x 24 with blocks of 8 draws a 2 x 3
// grid. blockSide must be at least 1.
cv::Mat noise(int rows, int cols, int blockSide, uint64_t seed) {
    cv::Mat small((rows + blockSide - 1) / blockSide, (cols + blockSide - 1) / blockSide, CV_8UC1);
    cv::RNG(seed).fill(small, cv::RNG::UNIFORM, 0, 256);
    if (blockSide == 1) return small;
    cv::Mat image;
    cv::resize(small, image, cv::Size(cols, rows), 0, 0, cv::INTER_NEAREST);
    return image;
}

cv::Mat checkerboard(int rows, int cols, int side) {
    cv::Mat image(rows, cols, CV_8UC1);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) image.at<uchar>(y, x) = ((x / side + y / side) % 2) ? 255 : 0;
    return image;
}

cv::Mat outlines(int rows, int cols, int width, int height) {
    cv::Mat image(rows, cols, CV_8UC1, cv::Scalar(230));
    // Both loops stop before a box would cross the edge, so the outlines drawn are whole. The step
    // leaves 3 pixels between boxes, which keeps the 2-pixel strokes of neighbours apart.
    for (int y = 1; y + height < rows; y += height + 3)
        for (int x = 1; x + width < cols; x += width + 3) cv::rectangle(image, cv::Rect(x, y, width, height), 20, 2);
    return image;
}

cv::Mat digitPage(int rows, int cols, double scale) {
    cv::Mat image(rows, cols, CV_8UC1, cv::Scalar(230));
    const int thickness = std::max(1, static_cast<int>(2 * scale));
    int baseline = 0;
    const cv::Size glyph = cv::getTextSize("8", cv::FONT_HERSHEY_SIMPLEX, scale, thickness, &baseline);
    cv::RNG rng(3);
    // y is a text baseline, so it starts one glyph height down. Each step adds the part below the
    // baseline and 4 pixels, so rows do not overlap.
    for (int y = glyph.height + 2; y < rows; y += glyph.height + baseline + 4)
        for (int x = 1; x + glyph.width < cols; x += glyph.width + 3)
            cv::putText(image, std::string(1, static_cast<char>('0' + rng.uniform(0, 10))), cv::Point(x, y),
                        cv::FONT_HERSHEY_SIMPLEX, scale, 20, thickness);
    return image;
}

cv::Mat display(int rows, int cols, const std::string& text) {
    // Noise of 0 to 255 divided by 8 and raised by 60 lies between 60 and 92, well below the
    // panel's 220, so the panel's edge stays a clear step.
    cv::Mat image = noise(rows, cols, 8) / 8 + 60;
    const cv::Rect panel(cols / 6, rows / 3, 2 * cols / 3, rows / 3);
    image(panel).setTo(220);
    const double scale = rows / 220.0;
    const int thickness = std::max(1, static_cast<int>(2 * scale));
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_SIMPLEX, scale, thickness, &baseline);
    cv::putText(image, text, cv::Point((cols - size.width) / 2, (rows + size.height) / 2), cv::FONT_HERSHEY_SIMPLEX,
                scale, 30, thickness);
    return image;
}

cv::Mat wholeImageDigit(int side) {
    cv::Mat image(side, side, CV_8UC1, cv::Scalar(220));
    const double scale = side / 25.0;
    const int thickness = static_cast<int>(2 * scale);
    int baseline = 0;
    const cv::Size size = cv::getTextSize("8", cv::FONT_HERSHEY_SIMPLEX, scale, thickness, &baseline);
    cv::putText(image, "8", cv::Point((side - size.width) / 2, (side + size.height) / 2), cv::FONT_HERSHEY_SIMPLEX,
                scale, 20, thickness);
    return image;
}

}  // namespace readout::testing
