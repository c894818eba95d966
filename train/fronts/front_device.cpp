/*
 * Plans a device's front in units of the main digit height, then paints it as one float grey
 * panel. planDevice draws the display, margins and window layout at random, and estimatedWindow
 * and estimatedFront turn that plan into a rough size before any pixels exist. paintDevice paints
 * the windows first, because their real sizes fix the panel's, and then adds frames, labels, parts
 * and markings, handing the list of taken rectangles from one step to the next. The random steps
 * share one RandomSource, so adding or reordering draws changes everything drawn after them.
 */
#include "front_device.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "front_parts.h"
#include "front_prints.h"
#include "quad_geometry.h"
#include "render_text.h"

namespace readout::train {

namespace {

constexpr double blankWindowChance = 0.4;   // of fronts showing no number: a display that is off
constexpr double roundedChance = 0.5;
// Each corner gets 7 points 15 degrees apart, so an outline has 28 points.
constexpr int arcSteps = 6;                 // straight pieces of a rounded corner
constexpr double rowLabelChance = 0.7;      // a pump's words beside each of its rows
constexpr double separateChance = 0.4;      // of pumps with several rows: a window for each
constexpr double blankSize = 6.0;           // digit heights of a blank window's side, at most

const std::vector<std::string> pumpRowWords = {"SALE", "TOTAL", "$", "AMOUNT", "LITRES", "VOLUME", "GALLONS",
                                               "PRICE", "PRICE/L", "$/GAL", "EUR", "LITRE", "CASH", "CREDIT"};

// Grey level of the panel. Multimeters come out dark (15 to 90) in 0.7 * 0.6 = 42% of draws, other
// kinds in 0.4 * 0.6 = 24%.
double panelLevelFor(DeviceKind kind, RandomSource& random) {
    const double bright = kind == DeviceKind::multimeter ? 0.3 : 0.6;
    if (random.chance(bright)) return random.uniform(150.0, 245.0);
    return random.chance(0.6) ? random.uniform(15.0, 90.0) : random.uniform(90.0, 150.0);
}

// The panel's edge: a rectangle whose corners are quarter circles of the radius.
std::vector<cv::Point2f> roundedOutline(cv::Size size, double radius) {
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    // Capped at half the shorter side, so that neighbouring arcs meet at most and never cross.
    const float r = static_cast<float>(std::min({radius, size.width / 2.0, size.height / 2.0}));
    const std::vector<cv::Point2f> centres = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    std::vector<cv::Point2f> outline;
    for (size_t corner = 0; corner < centres.size(); ++corner) {
        for (int step = 0; step <= arcSteps; ++step) {
            // The angle runs clockwise on screen, as y points down. Corner 0, the top right, goes
            // from -90 degrees at (w - r, 0) to 0 degrees at (w, r). With r = 0 the 7 points of a
            // corner coincide and the outline is a plain rectangle.
            const double a = (static_cast<double>(corner) - 1.0 + static_cast<double>(step) / arcSteps) * CV_PI / 2;
            outline.emplace_back(centres[corner].x + r * static_cast<float>(std::cos(a)),
                                 centres[corner].y + r * static_cast<float>(std::sin(a)));
        }
    }
    return outline;
}

// A pump's words to the left of its rows, outside the windows, each level with its row.
void labelRows(cv::Mat& panel, std::vector<cv::Rect>& taken, const std::vector<RowQuad>& rows, const cv::Rect& windows,
               double ink, RandomSource& random) {
    for (const RowQuad& row : rows) {
        const cv::Rect2f box = boundsOf({row});
        const int height = std::max(7, cvRound(box.height * random.uniform(0.25, 0.5)));
        const PrintedText text = printText(random.pick(pumpRowWords), random.pick(fontFiles(FontKind::printed)), height);
        if (text.ink.empty()) continue;
        // The ink ends one text height left of the windows, and its middle is level with the
        // row's.
        const cv::Rect spot(windows.x - height - text.ink.width, cvRound(box.y + box.height / 2) - text.ink.height / 2,
                            text.ink.width, text.ink.height);
        // A word that would be cut by the panel's edge is dropped, not moved, so narrow left
        // margins often leave rows without one.
        if ((spot & cv::Rect(0, 0, panel.cols, panel.rows)) != spot) continue;
        // The mask has blank space around its ink, so its origin is shifted back to make the ink
        // itself land on spot.
        stamp(panel, text.mask, spot.tl() - text.ink.tl(), ink);
        taken.push_back(spot);
    }
}

// The display with only this row, at its own size: a window of its own.
DisplayPlan alone(const DisplayPlan& display, const PlannedRow& row) {
    // Margins come along in digit heights, so they shrink with the row. Since the height is reset
    // to 1, callers must apply the row's real relative height themselves: paintWindows through the
    // pixel size, estimatedWindow by multiplying the result.
    DisplayPlan own = display;
    own.rows = {row};
    own.rows[0].relativeHeight = 1.0;
    return own;
}

// The display's windows: one holding every row, or one for each row, each as large as its row asks.
std::vector<DisplayWindow> paintWindows(const DevicePlan& plan, double digitPixels, double minRowPixels,
                                        RandomSource& random) {
    if (!plan.separateWindows) return {paintWindow(plan.display, digitPixels, minRowPixels, random)};
    std::vector<DisplayWindow> windows;
    for (size_t i = 0; i < plan.display.rows.size(); ++i) {
        const double rowPixels = digitPixels * plan.display.rows[i].relativeHeight;
        // The first row is kept however small it is, so there is a window for paintDevice to read
        // with front().
        if (i > 0 && rowPixels < minRowPixels) continue;
        windows.push_back(paintWindow(alone(plan.display, plan.display.rows[i]), rowPixels, minRowPixels, random));
    }
    return windows;
}

// The frame around the window: a rim of its own shade, sometimes a second one.
void drawBezel(cv::Mat& panel, const cv::Rect& window, double windowLevel, double digitPixels, RandomSource& random) {
    // The outer ring goes first, so the inner one is painted over it.
    for (int ring = random.chance(0.3) ? 2 : 1; ring > 0; --ring) {
        const int width = std::max(1, cvRound(digitPixels * random.uniform(0.04, 0.3)));
        const cv::Rect outer(window.x - width * ring, window.y - width * ring, window.width + 2 * width * ring,
                             window.height + 2 * width * ring);
        // The stroke is centred on outer. For ring 1 and a width of 3, the rectangle lies 3 pixels
        // out and the 6 pixel stroke covers roughly 0 to 6 pixels beyond the window.
        cv::rectangle(panel, outer, cv::Scalar(contrastingLevel(windowLevel, 25.0, random)), width * 2);
    }
}

}  // namespace

DevicePlan planDevice(DeviceKind kind, bool showsNumber, bool closeUp, RandomSource& random) {
    DevicePlan plan;
    plan.kind = kind;
    plan.showsNumber = showsNumber;
    // Planned even for a front without a number: a blank window takes its size limit and shade
    // from it.
    plan.display = planDisplay(kind, random);
    // A close-up's rim is narrow; below the window there is often room for a word or a number.
    const auto margin = [&](double lo, double hi) { return closeUp ? random.uniform(0.1, 0.8) : random.uniform(lo, hi); };
    const auto below = [&](double lo, double hi) { return closeUp ? random.uniform(0.1, 1.6) : random.uniform(lo, hi); };
    // Separate windows need at least two rows. The chance is drawn only when the other conditions
    // hold, so the number of draws depends on the kind and its rows.
    plan.separateWindows = kind == DeviceKind::fuelPump && plan.display.rows.size() > 1 && random.chance(separateChance);
    plan.windowGap = random.uniform(0.3, 1.5);
    switch (kind) {
        case DeviceKind::fuelPump:
            plan.left = margin(1.5, 4.0), plan.right = margin(0.5, 3.0), plan.top = margin(0.5, 3.0), plan.bottom = below(2.0, 8.0);
            break;
        case DeviceKind::energyMeter:
            plan.left = margin(0.8, 3.0), plan.right = margin(0.8, 3.0), plan.top = margin(1.0, 3.0), plan.bottom = below(3.0, 8.0);
            break;
        case DeviceKind::multimeter:
            plan.left = margin(0.3, 1.2), plan.right = margin(0.3, 1.2), plan.top = margin(0.5, 1.5), plan.bottom = below(5.0, 9.0);
            break;
        default:
            plan.left = margin(0.5, 3.0), plan.right = margin(0.5, 3.0), plan.top = margin(0.5, 3.0), plan.bottom = below(0.5, 4.0);
    }
    return plan;
}

cv::Size2d estimatedWindow(const DevicePlan& plan) {
    if (!plan.showsNumber) {
        // A display estimated 7.5 wide gives a blank window of 6 by 2.4.
        const double side = std::min(blankSize, estimatedWindowSize(plan.display).width);
        return {side, side * 0.4};
    }
    if (!plan.separateWindows) return estimatedWindowSize(plan.display);
    // Starting one gap below zero cancels the extra gap added by the loop: with a gap of 0.5,
    // heights 1.6 and 1.0 give 3.1.
    double width = 0.0, height = -plan.windowGap;
    for (const PlannedRow& row : plan.display.rows) {
        // The size of a lone row is in its own digit heights; the factor brings it back to main
        // digit heights. Rows that painting later leaves out as too small are still counted here.
        const cv::Size2d size = estimatedWindowSize(alone(plan.display, row)) * row.relativeHeight;
        width = std::max(width, size.width);
        height += size.height + plan.windowGap;
    }
    return {width, height};
}

cv::Size2d estimatedFront(const DevicePlan& plan) {
    const cv::Size2d window = estimatedWindow(plan);
    return {window.width + plan.left + plan.right, window.height + plan.top + plan.bottom};
}

Device paintDevice(const DevicePlan& plan, double digitPixels, double minRowPixels, RandomSource& random) {
    Device device;
    std::vector<DisplayWindow> windows;
    if (plan.showsNumber) {
        windows = paintWindows(plan, digitPixels, minRowPixels, random);
        // The first window names the kind: "lcd-reflection" with a second window becomes
        // "lcd-reflection-windows".
        device.kind = windows.front().kind + (windows.size() > 1 ? "-windows" : "");
    } else {
        const cv::Size2d size = estimatedWindow(plan);
        // At least 4 pixels each way, so tiny digits still leave a window that can be painted.
        windows.push_back({cv::Mat(std::max(4, cvRound(size.height * digitPixels)), std::max(4, cvRound(size.width * digitPixels)),
                                   CV_32F, cv::Scalar(plan.display.shades.window)), {}, {}, "off"});
        device.kind = "off";
    }
    const int gap = cvRound(plan.windowGap * digitPixels);
    int width = 0, height = -gap;
    for (const DisplayWindow& w : windows) {
        width = std::max(width, w.image.cols);
        height += w.image.rows + gap;
    }
    const int left = cvRound(plan.left * digitPixels), right = cvRound(plan.right * digitPixels);
    const int top = cvRound(plan.top * digitPixels), bottom = cvRound(plan.bottom * digitPixels);
    const double panelLevel = panelLevelFor(plan.kind, random);
    device.image = cv::Mat(height + top + bottom, width + left + right, CV_32F, cv::Scalar(panelLevel));
    // The panel already has room for the blank window. When it is not drawn, that room stays plain
    // panel, device.window stays empty and nothing is reserved in taken.
    const bool hasWindow = plan.showsNumber || random.chance(blankWindowChance);
    std::vector<cv::Rect> taken;
    if (hasWindow) {
        int y = top;
        for (const DisplayWindow& w : windows) {
            // Narrower windows shift within the widest: 100 pixels of slack move one by 100 at
            // align 1, by 50 at 0.5 and not at all at 0.
            const cv::Rect at(left + cvRound((width - w.image.cols) * plan.display.align), y, w.image.cols, w.image.rows);
            // The frame comes before the copy, so the window covers any stroke reaching into it.
            drawBezel(device.image, at, plan.display.shades.window, digitPixels, random);
            w.image.copyTo(device.image(at));
            // Row quads are in their window's pixels; adding its corner makes them panel pixels,
            // which labelRows relies on.
            for (const RowQuad& row : w.rows) device.rows.push_back(placed(row, 1.0, 1.0, cv::Point2f(at.tl())));
            device.texts.insert(device.texts.end(), w.texts.begin(), w.texts.end());
            // The union also spans the gaps between separate windows and the panel beside narrower
            // ones.
            device.window = device.window.empty() ? at : device.window | at;
            y += w.image.rows + gap;
        }
        // The reserved border is 14 pixels for digits 40 high.
        const int clear = std::max(2, cvRound(digitPixels * 0.35));
        taken.push_back(cv::Rect(device.window.x - clear, device.window.y - clear, device.window.width + 2 * clear,
                                 device.window.height + 2 * clear));
    }
    const double ink = contrastingLevel(panelLevel, random.uniform(60.0, 150.0), random);
    if (plan.kind == DeviceKind::fuelPump && !device.rows.empty() && random.chance(rowLabelChance)) {
        labelRows(device.image, taken, device.rows, device.window, ink, random);
    }
    // Small parts first: the markings fill what room is left.
    device.printed = drawParts(device.image, taken, plan.kind, panelLevel, digitPixels, random);
    const std::vector<RowQuad> marked =
        printMarkings(device.image, taken, plan.kind, panelLevel, digitPixels, device.window, random);
    // Only numbers from the parts and markings go here; the display's own stay in rows.
    device.printed.insert(device.printed.end(), marked.begin(), marked.end());
    // Corners never rounded into the windows.
    const double radius = std::min({digitPixels * random.uniform(0.2, 1.5), static_cast<double>(std::min({left, right, top, bottom}))});
    // The image keeps its square corners; only the outline tells shoot what to cut away. With
    // digits 40 high, a draw of 1.2 asks for 48 pixels, but a narrowest margin of 20 limits the
    // radius to 20.
    device.outline = roundedOutline(device.image.size(), random.chance(roundedChance) ? radius : 0.0);
    return device;
}

}  // namespace readout::train
