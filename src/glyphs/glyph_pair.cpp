/*
 * Turns a box of a grey line into a pair of classifier images by scaling, stretching the contrast,
 * optionally inverting and only then padding, so the padding never affects the contrast.
 */
#include "glyphs/glyph_pair.h"

#include <opencv2/imgproc.hpp>

namespace readout {

void stretchContrast(cv::Mat& image) {
    double smallest = 0.0;
    double largest = 0.0;
    cv::minMaxLoc(image, &smallest, &largest);
    if (largest == smallest) {
        image.setTo(0);
        return;
    }
    cv::subtract(image, cv::Scalar(smallest), image);
    image.convertTo(image, -1, 255.0 / (largest - smallest), 0.0);
}

int leftPadding(int width) {
    const int total = glyphSize - width;
    return total - total / 2;
}

std::optional<GlyphEntry> makeGlyphPair(const cv::Mat& grayLine, const cv::Rect& box, bool invert) {
    // With the height at least the width, the scaled width is at most 24, which keeps both
    // paddings from going negative.
    if (box.height < box.width) return std::nullopt;
    const double scale = 24.0 / box.height;
    if (box.width * scale < 1.0) return std::nullopt;

    cv::Mat glyph;
    cv::resize(grayLine(box), glyph, cv::Size(), scale, scale, cv::INTER_LINEAR);
    stretchContrast(glyph);
    if (invert) cv::bitwise_not(glyph, glyph);

    const int left = leftPadding(glyph.cols);
    const int right = glyphSize - glyph.cols - left;
    cv::Mat complement = glyph.clone();

    GlyphEntry entry(2);
    cv::copyMakeBorder(glyph, entry[0], 0, 0, left, right, cv::BORDER_CONSTANT, cv::Scalar(0));
    // Padding with 255 before the inversion makes the border black while the glyph becomes its
    // complement.
    cv::copyMakeBorder(complement, entry[1], 0, 0, left, right, cv::BORDER_CONSTANT, cv::Scalar(255));
    cv::bitwise_not(entry[1], entry[1]);
    return entry;
}

}  // namespace readout
