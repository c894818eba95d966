#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

namespace readout {

// The two 24 x 24 images of one glyph: the glyph image, then its complement.
using GlyphEntry = std::vector<cv::Mat>;

constexpr int glyphSize = 24;

// Scales a box of a grey line to 24 rows, stretches it to 0..255, inverts it when asked and centres it between
// black columns; the complement image holds 255 minus the glyph between black columns. No entry for a box wider
// than tall, or one too narrow to keep a column at 24 rows.
std::optional<GlyphEntry> makeGlyphPair(const cv::Mat& grayLine, const cv::Rect& box, bool invert);

// Stretches an 8-bit image in place so that its darkest pixel becomes 0 and its brightest 255.
// An image of one grey level becomes all 0.
void stretchContrast(cv::Mat& image);

// The left padding that centres an image of the given width in 24 columns; the extra column of an odd
// difference goes to the left. The right padding is the rest.
int leftPadding(int width);

}  // namespace readout
