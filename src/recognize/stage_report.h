#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "common/recognition_budget.h"

namespace readout {

// What each stage of one recognition found, for the tools that show it to a person. Recording it is optional
// and changes nothing in the recognition.
struct GlyphReport {
    cv::Rect box;    // in line coordinates
    int classIndex;  // 10 or less is a character
};

struct LineReport {
    cv::Rect rect;  // in padded region coordinates
    std::vector<GlyphReport> glyphs;
};

struct RegionReport {
    cv::Rect rect;                     // in the bordered image's coordinates
    std::vector<cv::Rect> candidates;  // shaped like a digit, padded region coordinates
    std::vector<cv::Rect> accepted;    // read as a digit by the network
    std::vector<LineReport> lines;     // in reading order, as far as they were read
    std::string text;

    // Padded region coordinates plus this offset give coordinates in the decoded image.
    cv::Point imageOffset() const { return rect.tl() - cv::Point(2, 2); }
};

struct StageReport {
    std::vector<RegionReport> regions;  // in the order tried, as far as they were tried
    std::string answer;
    RecognitionBudget budgetLeft;       // what the reading did not spend
};

}  // namespace readout
