#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "digit_layout.h"
#include "window.h"

namespace readout::scan {

// A window with a row of digits in it: its rectangle in the photo, turned so the row is level; the cut,
// always dark digits on a light ground; and the row, measured in the cut's pixels.
struct DigitWindow {
    Window window;
    cv::Mat cut;
    bool lightDigits = false;
    DigitLayout layout;
    double slantDegrees = 0.0;
};

// A window is measured on a copy this many rows high; fewer measure faster and see less.
constexpr int digitWindowWorkRows = 120;

// Cuts the window out, finds its digit row in either polarity (the one with more digits, dark on a tie) and,
// when the row is tilted within the window, cuts it again levelled by the row. False when there is no row.
bool readDigitWindow(const cv::Mat& gray, const Window& window, DigitWindow& digits,
                     int workRows = digitWindowWorkRows);

// The digit row's rectangle in the photo.
cv::RotatedRect rowInPhoto(const DigitWindow& digits);

// The windows worth reading, at most maxWindows: those with a digit row, longest rows of the tallest digits
// first (the reading is the largest number in view), each showing a row that none before it shows (a row
// mostly inside one before it, of digits about as tall).
std::vector<DigitWindow> rankDigitWindows(const cv::Mat& gray, const std::vector<Window>& windows, int maxWindows,
                                          int workRows = digitWindowWorkRows);

}  // namespace readout::scan
