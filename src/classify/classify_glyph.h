#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

namespace readout {

// Classifies every rendering of one glyph (the glyph image, then its complement) and returns the class index of
// the rendering recognised best: a character beats no character, then the higher probability, and on a tie the
// earlier image. An index of 10 or less is a character. An empty list gives a reject class.
int classifyGlyph(const std::vector<cv::Mat>& images, cv::dnn::Net& net);

// The character of a class index 0 to 10: '0' to '9', or '.' for 10.
char glyphChar(float classIndex);

}  // namespace readout
