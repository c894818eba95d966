/*
 * Decodes an image, resizes it, paints the readings over it and writes the result with a banner.
 * The corners are in pixels of the image as decoded, so polygonOf must multiply them by the same
 * scale the picture was resized with. OpenCV's exceptions are caught in drawReadings and turned
 * into its returned message.
 */
#include "cli/explain_readings.h"

#include <cmath>
#include <cstdio>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "trace/draw_stages.h"
#include "trace/drawing_parts.h"

namespace readout::cli {

namespace {

constexpr double readingFontScale = 0.7;
constexpr int readingThickness = 2;
constexpr int labelGap = 4;  // between a label and the polygon below it

const cv::Scalar bestColor(0, 210, 0);
const cv::Scalar otherColor(0, 160, 255);

// Two decimals, so a reading of 1234.5 at 0.874 becomes "1234.5 0.87". The buffer is sized for
// confidences from 0 to 1.
std::string describe(const Reading& reading) {
    char confidence[16];
    std::snprintf(confidence, sizeof confidence, "%.2f", reading.confidence);
    return reading.text + " " + confidence;
}

// corners is a flat list x0, y0, x1, y1 and so on. At scale 2 an x of 10.3 becomes 20.6 and is
// rounded to 21.
std::vector<cv::Point> polygonOf(const Reading& reading, double scale) {
    std::vector<cv::Point> points;
    for (size_t c = 0; c < 4; ++c) {
        points.emplace_back(static_cast<int>(std::lround(reading.corners[2 * c] * scale)),
                            static_cast<int>(std::lround(reading.corners[2 * c + 1] * scale)));
    }
    return points;
}

// The reading's text and confidence just above its top left corner.
void labelReading(cv::Mat& picture, const Reading& reading, cv::Point corner, const cv::Scalar& color) {
    const std::string text = describe(reading);
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, trace::drawingFont, readingFontScale, readingThickness, &baseline);
    // The label is lifted by its own full height, descenders included, plus the gap: 15 + 7 + 4
    // puts its origin 26 pixels above the corner.
    trace::drawLabel(picture, text, corner - cv::Point(0, size.height + baseline + labelGap), color,
                     readingFontScale, readingThickness);
}

// Draws the other readings first, so that the best one lies on top.
void drawPolygons(cv::Mat& picture, const std::vector<Reading>& readings, double scale) {
    // Testing before the decrement lets an unsigned index count down to 0 without wrapping; an
    // empty list skips the loop. Index 0 must be the best reading.
    for (size_t i = readings.size(); i-- > 0;) {
        const cv::Scalar& color = i == 0 ? bestColor : otherColor;
        const std::vector<cv::Point> polygon = polygonOf(readings[i], scale);
        cv::polylines(picture, polygon, true, color, readingThickness, cv::LINE_AA);
        labelReading(picture, readings[i], polygon.front(), color);
    }
}

}  // namespace

std::string drawReadings(const std::vector<unsigned char>& bytes, const std::vector<Reading>& readings,
                         const std::string& title, const std::string& path) {
    try {
        const cv::Mat image = cv::imdecode(bytes, cv::IMREAD_COLOR);
        if (image.empty()) return "";
        const double scale = trace::drawingScale(image.size());
        cv::Mat picture;
        // Enlarging by nearest neighbour keeps the original pixels visible as blocks, while
        // shrinking by area averages them, so thin strokes fade rather than drop out.
        cv::resize(image, picture, cv::Size(), scale, scale, scale >= 1.0 ? cv::INTER_NEAREST : cv::INTER_AREA);
        drawPolygons(picture, readings, scale);
        const std::string answer = readings.empty() ? "" : describe(readings.front());
        // Writing can fail in two ways: a false result falls through to the last return, an
        // exception goes to the handler.
        if (cv::imwrite(path, trace::withBanner(picture, answer, title, 0))) return "";
    } catch (const cv::Exception& error) {
        return "cannot draw " + path + ": " + error.what();
    }
    return "cannot write " + path;
}

}  // namespace readout::cli
