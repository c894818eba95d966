#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "glyphs/glyph_pair.h"

namespace readout {

// One glyph of a line: its box in line coordinates and its entry for the classifier.
struct Glyph {
    cv::Rect box;
    GlyphEntry images;
};

// Cuts one line of the padded plain region image into glyphs, left to right. A line that binarises to mostly
// white is inverted in place inside lineRect, so later lines of the same region see the inverted pixels.
std::vector<Glyph> segmentGlyphs(const cv::Rect& lineRect, cv::Mat& regionImage, cv::dnn::Net& net);

}  // namespace readout
