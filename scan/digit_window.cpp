#include "digit_window.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "contrast.h"
#include "cut_window.h"
#include "ink.h"
#include "scaled_size.h"
#include "slant.h"

namespace readout::scan {

namespace {

constexpr double maxWorkColumns = 1600.0;
constexpr double flattenSpread = 0.5;    // blur sigma for measuring, as a share of the window's height
// Segment gaps are closed twice: first the narrowest (1/40 of the window's height), which finds the digits or at
// least their segments; then by a share of what that found, wide enough for a digit's own gaps and too narrow
// to join a digit to a frame or caption near it. The second is kept unless it lost most of the row, as it does
// when the first already found whole digits and the second joined them to a frame.
constexpr int firstGapsPerHeight = 40;
constexpr double gapShare = 0.25;
constexpr double minTiltDegrees = 1.0;   // a digit row tilted more than this is levelled again
constexpr float insetShare = 0.08f;      // a window whose frame joins its digits is read again this far inside
constexpr int mostDigitsCounted = 8;     // longer rows rank no higher: that many digits make a reading
// A row lying this much inside one shown before, with digits about as tall, is that row again.
constexpr double maxRowOverlap = 0.5;
constexpr double sameHeightRatio = 1.3;

struct Measured {
    DigitLayout layout;  // in the cut's pixels
    double slant = 0.0;
};

// The digit row of a dark-on-light cut, measured on a copy of workRows rows.
Measured measureDarkDigits(const cv::Mat& cut, int workRows) {
    const double scale = std::min(static_cast<double>(workRows) / cut.rows, maxWorkColumns / cut.cols);
    if (!keepsBothSides(cut.size(), scale, scale)) return {};
    cv::Mat work;
    cv::resize(cut, work, cv::Size(), scale, scale, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    const cv::Mat flat = divideByBlur(work, flattenSpread * work.rows);
    Measured measured;
    measured.layout = measureDigits(inkMask(flat, work.rows / firstGapsPerHeight));
    if (!measured.layout.found) return measured;
    cv::Mat mask = inkMask(flat, static_cast<int>(gapShare * measured.layout.height));
    const DigitLayout joined = measureDigits(mask);
    if (joined.found && 2 * joined.digits >= measured.layout.digits)
        measured.layout = joined;
    else
        mask = inkMask(flat, work.rows / firstGapsPerHeight);
    measured.slant = estimateSlant(mask(measured.layout.band));
    DigitLayout& layout = measured.layout;
    layout.band = cv::Rect(cv::Point(static_cast<int>(layout.band.x / scale), static_cast<int>(layout.band.y / scale)),
                           cv::Point(static_cast<int>(std::ceil(layout.band.br().x / scale)),
                                     static_cast<int>(std::ceil(layout.band.br().y / scale))));
    layout.height /= scale;
    layout.width /= scale;
    layout.pitch /= scale;
    return measured;
}

// Measures a cut in both polarities and keeps the one with the longer row, dark on a tie.
bool measureEitherWay(const cv::Mat& cut, DigitWindow& digits, int workRows) {
    const Measured dark = measureDarkDigits(cut, workRows);
    const cv::Mat inverted = ~cut;
    const Measured light = measureDarkDigits(inverted, workRows);
    digits.lightDigits = light.layout.digits > dark.layout.digits;
    const Measured& kept = digits.lightDigits ? light : dark;
    digits.cut = digits.lightDigits ? inverted : cut;
    digits.layout = kept.layout;
    digits.slantDegrees = kept.slant;
    return kept.layout.found;
}

double evidence(const DigitWindow& digits) {
    return std::min(digits.layout.digits, mostDigitsCounted) * digits.layout.height;
}

// How much of the smaller of two rectangles' bounding boxes lies inside the other's.
double overlap(const cv::RotatedRect& a, const cv::RotatedRect& b) {
    const cv::Rect2f boxA = a.boundingRect2f(), boxB = b.boundingRect2f();
    return (boxA & boxB).area() / std::min(boxA.area(), boxB.area());
}

}  // namespace

bool readDigitWindow(const cv::Mat& gray, const Window& window, DigitWindow& digits, int workRows) {
    digits.window = window;
    digits.window.rect = lying(window.rect);
    const cv::Mat cut = cutLevelled(gray, digits.window.rect);
    if (cut.rows < 2 || cut.cols < 2) return false;
    if (!measureEitherWay(cut, digits, workRows)) {
        // A bezel or a margin of the panel inside the window can join every digit to it.
        const cv::Size2f size = digits.window.rect.size;
        digits.window.rect.size -= cv::Size2f(2 * insetShare * size.height, 2 * insetShare * size.height);
        if (!measureEitherWay(cutLevelled(gray, digits.window.rect), digits, workRows)) return false;
    }
    // The window's edges may not run with the digits (the whole image has none): level by the row itself.
    if (std::abs(digits.layout.tiltDegrees) < minTiltDegrees) return true;
    digits.window.rect.angle += static_cast<float>(digits.layout.tiltDegrees);
    return measureEitherWay(cutLevelled(gray, digits.window.rect), digits, workRows);
}

cv::RotatedRect rowInPhoto(const DigitWindow& digits) {
    const cv::RotatedRect& rect = digits.window.rect;
    const cv::Rect& band = digits.layout.band;
    // The band's centre relative to the cut's centre, turned back by the window's angle.
    const double dx = band.x + band.width / 2.0 - digits.cut.cols / 2.0;
    const double dy = band.y + band.height / 2.0 - digits.cut.rows / 2.0;
    const double radians = rect.angle * CV_PI / 180.0;
    const cv::Point2f centre(static_cast<float>(rect.center.x + dx * std::cos(radians) - dy * std::sin(radians)),
                             static_cast<float>(rect.center.y + dx * std::sin(radians) + dy * std::cos(radians)));
    return cv::RotatedRect(centre, cv::Size2f(band.size()), rect.angle);
}

std::vector<DigitWindow> rankDigitWindows(const cv::Mat& gray, const std::vector<Window>& windows, int maxWindows,
                                          int workRows) {
    std::vector<DigitWindow> found;
    for (const Window& window : windows) {
        DigitWindow digits;
        if (readDigitWindow(gray, window, digits, workRows)) found.push_back(std::move(digits));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const DigitWindow& a, const DigitWindow& b) { return evidence(a) > evidence(b); });
    std::vector<DigitWindow> ranked;
    for (DigitWindow& digits : found) {
        if (static_cast<int>(ranked.size()) >= maxWindows) break;
        const cv::RotatedRect row = rowInPhoto(digits);
        const bool shown = std::any_of(ranked.begin(), ranked.end(), [&](const DigitWindow& kept) {
            const double taller = std::max(kept.layout.height, digits.layout.height);
            const double shorter = std::min(kept.layout.height, digits.layout.height);
            return overlap(rowInPhoto(kept), row) > maxRowOverlap && taller <= sameHeightRatio * shorter;
        });
        if (!shown) ranked.push_back(std::move(digits));
    }
    return ranked;
}

}  // namespace readout::scan
