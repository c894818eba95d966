#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "common/recognition_budget.h"
#include "glyphs/glyph_pair.h"

namespace readout {

// One glyph of a line: its box in line coordinates and its entry for the classifier.
struct Glyph {
    cv::Rect box;
    GlyphEntry images;
};

// Cuts one line of the padded plain region image into glyphs, left to right. A line that binarises to mostly
// white is inverted in place inside lineRect, so later lines of the same region see the inverted pixels. With a
// budget, binarising and reading the glyphs are taken from it; a line that would need more than is left has no
// glyphs.
std::vector<Glyph> segmentGlyphs(const cv::Rect& lineRect, cv::Mat& regionImage, cv::dnn::Net& net,
                                 RecognitionBudget* budget = nullptr);

}  // namespace readout
