#pragma once

#include <array>
#include <vector>

#include <opencv2/core.hpp>

#include "reading_prominence.h"

namespace readout::reader {

// What the reading scorer weighs of each reading of an image, in this order (logits of probabilities clamped
// to [1e-4, 1 - 1e-4]).
constexpr std::array<const char*, 16> readingFeatureNames = {
    "rules",            // the logit of the hand-set confidence: recogniser times row, agreement, prominence
    "recogniser",       // the logit of the recogniser's confidence in the reading
    "row",              // the logit of the row source's score
    "least-character",  // the logit of the least of its characters' probabilities
    "height-share",     // its row's height as a share of the tallest row's
    "fragment",         // 1 for a fragment of a longer reading of its row
    "lower-row",        // 1 for a row below a top row as tall
    "agreeing",         // log(1 + the other cuts that read the same text)
    "digits",           // its digits, over 8
    "point",            // 1 when it has a point
    "leading-zero",     // 1 when it starts with 0 (a counter's dim leading zeros)
    "found-row",        // 1 for a row the finder found
    "window-row",       // 1 for a row of a display window
    "row-shaped",       // 1 when the image is row-shaped (a crop)
    "width-share",      // its characters' span as a share of the image's width
    "longest-share",    // its digits as a share of the most digits any reading of the image has
};
using ReadingFeatures = std::array<float, readingFeatureNames.size()>;

// The sources' places whose rows the finder and the display windows give, for the found-row and window-row
// features: the image is always first, the windows last.
struct SourcePlaces {
    size_t finder = 0;  // 0: no finder
    size_t windows = 0;
};

// The features of each reading (readings as read: confidence the recogniser's times the row's), in their order.
std::vector<ReadingFeatures> readingFeatures(const std::vector<RowReading>& readings, cv::Size image,
                                             SourcePlaces places);

// The share of the image's width that a reading's characters span, 0 to 1.
float widthShare(const Reading& reading, int imageWidth);

// The readings' hand-set confidences: agreeing readings made surer together, then weighed by prominence.
void weighByRules(std::vector<RowReading>& readings);

}  // namespace readout::reader
