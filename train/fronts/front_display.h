#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "finder_sample.h"
#include "random_source.h"
#include "rows/row_look.h"
#include "rows/row_shades.h"

namespace readout::train {

// The devices whose fronts are rendered; each shows its display and prints its own kind of markings.
enum class DeviceKind { fuelPump, energyMeter, multimeter, counter };

// One row a display shows: its text and look, its digits relativeHeight times the display's main digit height.
struct PlannedRow {
    std::string text;
    RowLook look;
    double relativeHeight = 1.0;
};

// A display window's rows and layout, in the main digit height as unit, before its size in pixels is known.
struct DisplayPlan {
    std::vector<PlannedRow> rows;  // top to bottom
    RowShades shades;
    double marginX = 0.5, marginY = 0.3;  // from the rows to the window's edge
    double gap = 0.3;                     // between rows
    double align = 1.0;                   // 0 left, 0.5 centred, 1 right
};

// A display window painted at photo scale (32-bit float grey) and its rows' quads in its pixels.
struct DisplayWindow {
    cv::Mat image;
    std::vector<RowQuad> rows;
    std::vector<std::string> texts;  // what each row shows
    std::string kind;
};

// What a device of this kind shows: a fuel pump's sale, volume and price in falling sizes, an energy meter's
// counter with its small last digits, a multimeter's signed reading, a counter's one to five rows.
DisplayPlan planDisplay(DeviceKind device, RandomSource& random);

// The window's size in main digit heights, roughly: enough to choose a scale for the photo.
cv::Size2d estimatedWindowSize(const DisplayPlan& plan);

// Paints the window with its main digits digitPixels high; rows whose digits would come out below minRowPixels
// are left out (the main row never is).
DisplayWindow paintWindow(const DisplayPlan& plan, double digitPixels, double minRowPixels, RandomSource& random);

}  // namespace readout::train
