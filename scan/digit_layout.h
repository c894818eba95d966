#pragma once

#include <opencv2/core.hpp>

namespace readout::scan {

// Where the row of digits lies in a window: the longest chain of ink components of about the same height, each
// beside the one before it, so that a tilted row is followed too.
struct DigitLayout {
    bool found = false;
    cv::Rect band;       // the union of the digits' boxes
    double height = 0;   // median digit height
    double width = 0;    // median digit width
    double pitch = 0;    // median distance between neighbouring digits' centres; 0 when unknown
    int digits = 0;      // how many components the row holds
    double tiltDegrees = 0;  // of the line through the digits' centres, positive when it falls to the right
};

// The layout of the digit row in an ink mask (white ink, see inkMask).
DigitLayout measureDigits(const cv::Mat& mask);

}  // namespace readout::scan
