#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

namespace readout {

// The glyph boxes of a binary line (white strokes on black), left to right, by column projection: isolated
// full-height white bars are erased from binaryLine first, every box spans the rows that hold white pixels, and
// boxes wider than 0.85 of their height are replaced by the pieces of their best split. With an allowance of
// glyph reads, the most the line can cost is taken from it first (a read per box, and per split box the pieces of
// both cuts and of the larger again); a line that would cost more than is left has no boxes.
std::vector<cv::Rect> findGlyphBoxes(cv::Mat& binaryLine, const cv::Mat& grayLine, cv::dnn::Net& net,
                                     int64_t* readsLeft = nullptr);

// Cuts a box of touching glyphs into equal pieces for glyphs of 0.58 and of 0.68 times the height, and returns
// the cut whose pieces the classifier reads as characters more often (the 0.58 cut on a tie).
std::vector<cv::Rect> splitTouchingGlyphs(const cv::Rect& box, const cv::Mat& grayLine, cv::dnn::Net& net);

// The pieces of one cut of a box for the given glyph width-to-height ratio.
std::vector<cv::Rect> cutBox(const cv::Rect& box, double ratio);

// The two cuts that splitting compares, for glyphs of 0.58 and of 0.68 times the height, in that order.
std::vector<std::vector<cv::Rect>> trialCuts(const cv::Rect& box);

// The boxes of the column runs of a binary line before any split, left to right; erases the isolated
// full-height bars from binaryLine first.
std::vector<cv::Rect> projectGlyphBoxes(cv::Mat& binaryLine);

// Whether a box is wide enough to hold touching glyphs.
bool holdsTouchingGlyphs(const cv::Rect& box);

}  // namespace readout
