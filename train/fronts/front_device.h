#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "finder_sample.h"
#include "front_display.h"
#include "random_source.h"

namespace readout::train {

// A device's front before its size in pixels is known: its display (when it shows one) and the panel around the
// window, in main digit heights.
struct DevicePlan {
    DeviceKind kind = DeviceKind::counter;
    bool showsNumber = true;  // false: no display, or a blank one
    DisplayPlan display;
    bool separateWindows = false;  // a window of its own for each row, as many pumps have
    double windowGap = 0.5;        // between separate windows
    double left = 1, right = 1, top = 1, bottom = 1;  // panel beyond the windows
};

// A painted front: the panel (32-bit float grey) and its outline (a polygon in its pixels, its corners rounded or
// not), the quads of the display's rows and of the numbers printed on it, and where its display window is (empty
// when it has none).
struct Device {
    cv::Mat image;
    std::vector<cv::Point2f> outline;
    std::vector<RowQuad> rows, printed;
    std::vector<std::string> texts;  // what each row shows
    cv::Rect window;
    std::string kind;
};

// A close-up keeps only a rim of panel around the window.
DevicePlan planDevice(DeviceKind kind, bool showsNumber, bool closeUp, RandomSource& random);

// The windows' and the whole front's size in main digit heights, roughly.
cv::Size2d estimatedWindow(const DevicePlan& plan);
cv::Size2d estimatedFront(const DevicePlan& plan);

// Paints the front with the display's main digits digitPixels high; rows below minRowPixels are left out.
Device paintDevice(const DevicePlan& plan, double digitPixels, double minRowPixels, RandomSource& random);

}  // namespace readout::train
