#include "band_windows.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "window_shape.h"

namespace readout::scan {

namespace {

constexpr int smearPerWidth = 40;      // sideways smear: 1/40 of the reduced width
constexpr double growHeight = 0.5;     // a band hugs the strokes; the window around it is this much taller
constexpr double growWidthByHeight = 1.0;  // and this many band heights wider

}  // namespace

std::vector<Window> bandWindows(const cv::Mat& reduced) {
    cv::Mat edges;
    cv::morphologyEx(reduced, edges, cv::MORPH_GRADIENT, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::threshold(edges, edges, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    const int smear = std::max(3, reduced.cols / smearPerWidth) | 1;
    cv::morphologyEx(edges, edges, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, {smear, 3}));
    cv::morphologyEx(edges, edges, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {3, 5}));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(edges, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    std::vector<Window> windows;
    for (const auto& contour : contours) {
        Window window;
        if (!windowOfContour(contour, reduced, "band", window)) continue;
        const float height = window.rect.size.height;
        window.rect.size.width += static_cast<float>(growWidthByHeight) * height;
        window.rect.size.height += static_cast<float>(growHeight) * height;
        windows.push_back(window);
    }
    return windows;
}

}  // namespace readout::scan
