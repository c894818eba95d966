/*
 * Takes a line from region pixels to classifier entries: threshold it, bring it to white on black,
 * find its boxes, then build an entry per box. Polarity is judged by sampling pixels, first for
 * the whole line, which decides what counts as a glyph column, then beside each box, which decides
 * only whether its entry is inverted.
 */
#include "glyphs/segment_glyphs.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "glyphs/binarize_local.h"
#include "glyphs/glyph_boxes.h"

namespace readout {

namespace {

constexpr int lineInvertSamples = 4;   // white samples of 7 that make the line dark-on-light
constexpr int glyphInvertSamples = 3;  // white samples of 5 that make a glyph dark-on-light

// Pixels are 0 or 255, so the sum divided by 255 is the number of white samples.
int whiteCount(const cv::Mat& binary, std::initializer_list<cv::Point> samples) {
    int sum = 0;
    for (const cv::Point& p : samples) sum += binary.at<uchar>(p.y, p.x);
    return sum / 255;
}

bool isLineDarkOnLight(const cv::Mat& binary) {
    const int r = binary.rows;
    const int c = binary.cols;
    return whiteCount(binary, {{0, 0}, {c / 2, 0}, {c - 1, 0}, {0, r - 1}, {c / 2, r - 1}, {c - 1, r - 1},
                               {0, r / 2}}) >= lineInvertSamples;
}

bool isGlyphDarkOnLight(const cv::Mat& binary, const cv::Rect& box) {
    // Clamped so that a box touching the line's end is sampled in its own edge column.
    const int leftColumn = std::max(box.x - 1, 0);
    const int rightColumn = std::min(box.x + box.width, binary.cols - 1);
    const int bottomRow = binary.rows - 1;
    return whiteCount(binary, {{leftColumn, 0}, {rightColumn, 0}, {leftColumn, bottomRow}, {rightColumn, bottomRow},
                               {(leftColumn + rightColumn) / 2, bottomRow}}) >= glyphInvertSamples;
}

}  // namespace

std::vector<Glyph> segmentGlyphs(const cv::Rect& lineRect, cv::Mat& regionImage, cv::dnn::Net& net,
                                 RecognitionBudget* budget) {
    // A view, not a copy: inverting it below writes into regionImage.
    cv::Mat grayLine(regionImage, lineRect);
    cv::Mat binaryLine = binarizeLocal(grayLine, budget != nullptr ? &budget->thresholdTerms : nullptr);
    if (binaryLine.empty()) return {};
    if (isLineDarkOnLight(binaryLine)) {
        cv::bitwise_not(binaryLine, binaryLine);
        cv::bitwise_not(grayLine, grayLine);
    }

    std::vector<Glyph> glyphs;
    for (const cv::Rect& box :
         findGlyphBoxes(binaryLine, grayLine, net, budget != nullptr ? &budget->glyphReads : nullptr)) {
        // Sampled after findGlyphBoxes has erased the bars, so a bar beside a glyph does not count
        // as white.
        auto entry = makeGlyphPair(grayLine, box, isGlyphDarkOnLight(binaryLine, box));
        if (entry) glyphs.push_back({box, std::move(*entry)});
    }
    return glyphs;
}

}  // namespace readout
