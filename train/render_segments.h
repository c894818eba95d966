#pragma once

#include <opencv2/core.hpp>

namespace readout::train {

// The look of one seven-segment digit cell, in canvas pixels.
struct SegmentStyle {
    double width = 30.0;
    double height = 56.0;
    double thickness = 7.0;
    double gap = 1.0;    // between neighbouring segments
    double slant = 0.0;  // horizontal shift of the top relative to the bottom, per row
    bool bevelled = true;
    bool sixHasTop = true;     // '6' with the top segment
    bool sevenHasSide = false; // '7' with the upper left segment
    bool nineHasBottom = true; // '9' with the bottom segment
    // Outlined segments, as some LCDs photograph: a core of this share of the thickness left lighter, at coreInk
    // of the outline's ink. 0 draws solid segments.
    double hollow = 0.0;
    double coreInk = 0.0;
};

// Draws digit 0-9 with its cell's top-left at origin: lit segments into lit, unlit ones into ghost (8-bit masks,
// 255 covered, anti-aliased). Returns the four corners of the lit ink's box (slanted cells are not rectangles).
std::vector<cv::Point2f> drawSegmentDigit(cv::Mat& lit, cv::Mat& ghost, int digit, cv::Point2f origin,
                                          const SegmentStyle& style);

}  // namespace readout::train
