/*
 * Paints a recognition trace over a dimmed copy of its image. One scale, derived from the image
 * size, is applied to the photo and to every rectangle, so the two stay aligned. Rectangles go
 * first from stage to image coordinates, then through scaleRect to picture coordinates. Regions
 * are drawn in report order, and the finished picture is then placed under a banner, with the
 * legend written into the free rows below it.
 */
#include "trace/draw_stages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "classify/classify_glyph.h"
#include "classify/classify_image.h"
#include "trace/drawing_parts.h"
#include "trace/report_geometry.h"

namespace readout::trace {

namespace {

constexpr int targetSide = 1000;           // the longer side of the drawn image
constexpr double largestEnlargement = 8.0;  // tiny crops grow no further than this
constexpr int legendHeight = 30;
constexpr double glyphFontScale = 0.8;
constexpr int lineFrameGap = 3;  // the line frame is drawn this far outside the line, clear of its glyph boxes
// Each grey value becomes 0.7 * value + 30, so black turns to 30 and white to about 208.
constexpr double imageContrast = 0.7;  // the photo is dimmed so that the drawing stands out
constexpr double imageBrightness = 30.0;

// Colours are in blue, green, red order: regions are blue, accepted boxes cyan, lines orange,
// characters green and rejected glyphs red.
const cv::Scalar emptyImage(40, 40, 40);
const cv::Scalar regionColor(255, 120, 0);
const cv::Scalar acceptedColor(255, 255, 0);
const cv::Scalar lineColor(0, 160, 255);
const cv::Scalar characterColor(0, 210, 0);
const cv::Scalar rejectedColor(0, 0, 255);

// Rounds the edges rather than the size, so rectangles that touch in the image still touch in the
// picture: at scale 1.5, x 1 with width 1 spans 2 to 3, and its neighbour at x 2 starts at 3.
// Sides are at least 1, so thin boxes survive shrinking.
cv::Rect scaleRect(const cv::Rect& rect, double scale) {
    const int left = static_cast<int>(std::lround(rect.x * scale));
    const int top = static_cast<int>(std::lround(rect.y * scale));
    const int right = static_cast<int>(std::lround((rect.x + rect.width) * scale));
    const int bottom = static_cast<int>(std::lround((rect.y + rect.height) * scale));
    return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

std::string glyphLabel(int classIndex) {
    if (classIndex <= decimalPointClass) return std::string(1, glyphChar(static_cast<float>(classIndex)));
    return "x" + std::to_string(classIndex);
}

cv::Mat dimmedColourImage(const cv::Mat& grey, double scale) {
    cv::Mat resized;
    // Enlarging repeats pixels, which keeps the original ones visible; shrinking averages them, so
    // thin strokes are not skipped.
    const int interpolation = scale >= 1.0 ? cv::INTER_NEAREST : cv::INTER_AREA;
    cv::resize(grey, resized, cv::Size(), scale, scale, interpolation);
    resized.convertTo(resized, -1, imageContrast, imageBrightness);
    cv::Mat colour;
    // The coloured drawing needs three channels, and the decoded image has one.
    cv::cvtColor(resized, colour, cv::COLOR_GRAY2BGR);
    return colour;
}

// Draws from the outside in, so that glyph boxes and their labels lie over the region, accepted
// boxes and line frame. The region that gave the answer gets a thicker frame.
void drawRegion(cv::Mat& picture, double scale, size_t number, const RegionReport& region, bool gaveAnswer) {
    const cv::Rect regionRect = scaleRect(regionInImage(region), scale);
    cv::rectangle(picture, regionRect, regionColor, gaveAnswer ? 3 : 2);
    const std::string name = "R" + std::to_string(number) + (region.text.empty() ? "" : ": " + region.text);
    drawLabel(picture, name, regionRect.tl() + cv::Point(3, 3), regionColor, labelFontScale, 1);
    for (const cv::Rect& box : region.accepted) {
        cv::rectangle(picture, scaleRect(boxInImage(region, box), scale), acceptedColor, 1);
    }
    for (size_t l = 0; l < region.lines.size(); ++l) {
        const LineReport& line = region.lines[l];
        const cv::Rect lineRect = scaleRect(lineInImage(region, line), scale);
        // Subtracting the point moves the corner and adding the size widens the frame, so it grows
        // by 3 on each side: 10,10 40x20 becomes 7,7 46x26.
        cv::rectangle(picture, lineRect - cv::Point(lineFrameGap, lineFrameGap) +
                                   cv::Size(2 * lineFrameGap, 2 * lineFrameGap),
                      lineColor, 2);
        drawLabel(picture, "L" + std::to_string(l + 1), cv::Point(lineRect.br().x + 3, lineRect.y), lineColor,
                  labelFontScale, 1);
        for (const GlyphReport& glyph : line.glyphs) {
            const bool isCharacter = glyph.classIndex <= decimalPointClass;
            const cv::Scalar& color = isCharacter ? characterColor : rejectedColor;
            const cv::Rect glyphRect = scaleRect(glyphInImage(region, line, glyph), scale);
            cv::rectangle(picture, glyphRect, color, 2);
            // Labels of one line share a height above its frame: a line at y 100 puts them at 69,
            // and one at y 20 would give -11, so they start at 0.
            const int labelTop = std::max(0, lineRect.y - lineFrameGap - 28);
            drawLabel(picture, glyphLabel(glyph.classIndex), cv::Point(glyphRect.x, labelTop), color, glyphFontScale,
                      2);
        }
    }
}

void drawLegend(cv::Mat& canvas) {
    const std::vector<std::pair<std::string, cv::Scalar>> entries = {
        {"regions tried", regionColor},  {"accepted digits", acceptedColor}, {"lines", lineColor},
        {"characters", characterColor}, {"rejected (class)", rejectedColor},
    };
    cv::Point origin(drawingMargin, canvas.rows - 10);
    for (const auto& [name, color] : entries) {
        cv::putText(canvas, name, origin, drawingFont, labelFontScale, color, 1, cv::LINE_AA);
        int baseline = 0;
        // Each entry starts 16 pixels after the measured end of the one before.
        origin.x += cv::getTextSize(name, drawingFont, labelFontScale, 1, &baseline).width + 16;
    }
}

}  // namespace

double drawingScale(const cv::Size& imageSize) {
    // At least 1, so an empty image does not divide by zero.
    const int longest = std::max(1, std::max(imageSize.width, imageSize.height));
    // A longer side of 2000 gives 0.5; one of 100 would give 10 and is held at 8.
    return std::min(largestEnlargement, static_cast<double>(targetSide) / longest);
}

cv::Mat drawStages(const Trace& trace, const std::string& title) {
    const double scale = drawingScale(trace.image.size());
    // An empty image cannot be resized, so a single dark pixel stands in and the banner and legend
    // still appear.
    cv::Mat picture = trace.image.empty() ? cv::Mat(1, 1, CV_8UC3, emptyImage)
                                               : dimmedColourImage(trace.image, scale);
    const StageReport& report = trace.report;
    for (size_t r = 0; r < report.regions.size(); ++r) {
        // Takes the last region in the report as the source of a non-empty answer.
        const bool gaveAnswer = !report.answer.empty() && r + 1 == report.regions.size();
        drawRegion(picture, scale, r + 1, report.regions[r], gaveAnswer);
    }

    // The picture is copied into the canvas here, so the regions must be drawn before this call,
    // and the legend after it.
    cv::Mat canvas = withBanner(picture, report.answer, title, legendHeight);
    drawLegend(canvas);
    return canvas;
}

}  // namespace readout::trace
