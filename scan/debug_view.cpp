/*
 * Composes one tall colour picture from a finished scan, without reading or measuring anything
 * again. The photo panel comes first, with outlines scaled from photo to view coordinates, and
 * below it one strip per attempt in the order they were made. Every panel is viewWidth wide and
 * 8-bit BGR, which the final stacking depends on.
 */
#include "debug_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "scaled_size.h"

namespace readout::scan {

namespace {

constexpr int viewWidth = 900;
constexpr int maxPhotoHeight = 1600;  // a photo taller than wide is shown narrower
constexpr int rowHeight = 72;
constexpr int labelHeight = 22;
// 72 - 22 - 4 leaves 46 rows, so a thumbnail placed under the label keeps a 4-pixel margin at the
// bottom.
constexpr int thumbnailHeight = rowHeight - labelHeight - 4;
const cv::Scalar background(40, 40, 40);
const cv::Scalar labelColour(235, 235, 235);
const cv::Scalar chosenColour(60, 220, 60);
const cv::Scalar candidateColour(150, 150, 150);

// Colours repeat after the fifth window, so index 5 looks like index 0 and only the number in the
// label tells them apart.
cv::Scalar windowColour(int index) {
    static const cv::Scalar colours[] = {{255, 160, 0}, {0, 160, 255}, {255, 0, 200}, {0, 230, 230}, {120, 120, 255}};
    return colours[static_cast<size_t>(index) % (sizeof colours / sizeof colours[0])];
}

// The largest copy that fits the box with its proportions kept, in BGR so that coloured lines can
// be drawn on it. The image must not be empty, since its sides are divisors. Enlarging repeats
// pixels instead of blending them, which shows the image's real pixels.
cv::Mat fitted(const cv::Mat& gray, int width, int height) {
    const double scale = std::min(static_cast<double>(width) / gray.cols, static_cast<double>(height) / gray.rows);
    cv::Mat small, colour;
    const cv::Size size = scaledSize(gray.size(), scale, scale);
    cv::resize(gray, small, cv::Size(std::max(size.width, 1), std::max(size.height, 1)), 0.0, 0.0,
               scale < 1.0 ? cv::INTER_AREA : cv::INTER_NEAREST);
    cv::cvtColor(small, colour, cv::COLOR_GRAY2BGR);
    return colour;
}

// Draws a rotated rectangle of the photo, scaled to the view; returns its corners in the view.
std::vector<cv::Point> outline(cv::Mat& photo, const cv::RotatedRect& rect, double scale, const cv::Scalar& colour,
                               int thickness) {
    cv::Point2f corners[4];
    rect.points(corners);
    std::vector<cv::Point> points;
    for (const cv::Point2f& corner : corners) points.emplace_back(corner * scale);
    cv::polylines(photo, points, true, colour, thickness);
    return points;
}

cv::Mat photoWithWindows(const ScanOutcome& outcome) {
    if (outcome.gray.empty()) return cv::Mat(rowHeight, viewWidth, CV_8UC3, background);
    // The same scale that fitted works out for this box, so the outlines land on the shrunken
    // photo. A photo of 1200 by 3200 gets min(0.75, 0.5) = 0.5 and is about 600 wide; the rest of
    // the 900 columns stays background.
    const double scale = std::min(static_cast<double>(viewWidth) / outcome.gray.cols,
                                  static_cast<double>(maxPhotoHeight) / outcome.gray.rows);
    const cv::Mat shown = fitted(outcome.gray, viewWidth, maxPhotoHeight);
    cv::Mat photo(shown.rows, viewWidth, CV_8UC3, background);
    shown.copyTo(photo(cv::Rect(cv::Point(0, 0), shown.size())));
    // Candidates go first so that the thicker coloured outlines of the windows read are drawn over
    // them.
    for (const Window& candidate : outcome.candidates) outline(photo, candidate.rect, scale, candidateColour, 1);
    for (size_t w = 0; w < outcome.windows.size(); ++w) {
        const cv::Scalar colour = windowColour(static_cast<int>(w));
        const std::vector<cv::Point> corners = outline(photo, outcome.windows[w].window.rect, scale, colour, 2);
        outline(photo, rowInPhoto(outcome.windows[w]), scale, colour, 1);
        // The corner with the smallest x + y is the one nearest the top left, whichever corner the
        // rotated rectangle lists first.
        const cv::Point label = *std::min_element(corners.begin(), corners.end(), [](auto a, auto b) {
            return a.y + a.x < b.y + b.x;
        });
        cv::putText(photo, "w" + std::to_string(w) + " " + outcome.windows[w].window.kind, label + cv::Point(4, 18),
                    cv::FONT_HERSHEY_SIMPLEX, 0.6, colour, 2);
    }
    return photo;
}

cv::Mat attemptRow(const Attempt& attempt, const cv::Mat& gray, size_t index, bool chosen) {
    cv::Mat row(rowHeight, viewWidth, CV_8UC3, background);
    // An attempt without an image of its own is shown with the whole grey photo.
    const cv::Mat& shown = attempt.variant.image.empty() ? gray : attempt.variant.image;
    if (!shown.empty()) {
        const cv::Mat thumbnail = fitted(shown, viewWidth - 8, thumbnailHeight);
        thumbnail.copyTo(row(cv::Rect(cv::Point(4, labelHeight), thumbnail.size())));
    }
    const std::string answer = attempt.code == 0 ? "\"" + attempt.answer + "\"" : "code " + std::to_string(attempt.code);
    const std::string label = std::to_string(index) + "  " + attempt.variant.name + "  ->  " + answer;
    cv::putText(row, label, cv::Point(6, 16), cv::FONT_HERSHEY_SIMPLEX, 0.5, chosen ? chosenColour : labelColour,
                1);
    if (chosen) cv::rectangle(row, cv::Rect(0, 0, viewWidth, rowHeight), chosenColour, 2);
    return row;
}

}  // namespace

cv::Mat drawDebugView(const ScanOutcome& outcome) {
    std::vector<cv::Mat> parts{photoWithWindows(outcome)};
    for (size_t i = 0; i < outcome.attempts.size(); ++i)
        parts.push_back(attemptRow(outcome.attempts[i], outcome.gray, i, i == outcome.chosen));
    cv::Mat view;
    // vconcat demands equal widths and types, so a new kind of panel must be viewWidth wide and
    // CV_8UC3 too.
    cv::vconcat(parts, view);
    return view;
}

}  // namespace readout::scan
