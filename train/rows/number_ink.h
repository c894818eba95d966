#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "row_look.h"

namespace readout::train {

// One drawn character of a number: its symbol ('0'-'9', '.', '-', or ':' for a clock's colon, which is not part
// of the text) and the four corners of its lit ink (slanted cells are not rectangles).
struct InkChar {
    char symbol;
    std::vector<cv::Point2f> corners;
};

// A number drawn as 8-bit masks (255 covered, anti-aliased) on a sheet with room around it.
struct NumberInk {
    cv::Mat lit, dim, ghost;     // lit segments, dimly lit leading zeros, unlit segments (and unlit points)
    std::vector<InkChar> chars;  // in reading order
    cv::Rect box;                // every drawn pixel of the number, ghosts included
    cv::Rect decimals;           // the digits after the point or a meter's small last digits (ghosts included);
                                 // empty when there are none
};

// Draws text ('0'-'9', '.', '-') in the look with room pixels free on every side. A point sits at the bottom right
// of the digit before it, in the gap, following the slant; with ghost points every digit without a lit one after it
// has an unlit one there.
NumberInk drawNumberInk(const std::string& text, const RowLook& look, int room);

}  // namespace readout::train
