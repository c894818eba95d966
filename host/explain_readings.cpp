/*
 * Draws the learned reader's work on one image. The bytes are decoded twice: once into the scaled
 * picture to draw on, once into the form the reader takes, on which the rows are found again.
 * Corners stay in the coordinates of the unscaled image until they are multiplied by the scale,
 * just before drawing. Rows go on first, the caller's readings over them, and the banner is added
 * last, when the picture is written.
 */
#include "host/explain_readings.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "decode_colour.h"
#include "read_image.h"
#include "trace/draw_stages.h"
#include "trace/drawing_parts.h"

namespace readout::host {

namespace {

constexpr double readingFontScale = 0.7;
constexpr int readingThickness = 2;
constexpr int labelGap = 4;  // between a label and the polygon below it

// The channels are in OpenCV's order of blue, green, red: the best reading is green, the others
// orange, the finder's rows blue.
const cv::Scalar bestColor(0, 210, 0);
const cv::Scalar otherColor(0, 160, 255);
const cv::Scalar finderColor(255, 120, 0);
const cv::Scalar sourceColor(170, 170, 170);  // the image as a row, the windows
constexpr double rowFontScale = 0.45;
constexpr int rowThickness = 1;

// Text and confidence with two decimals, such as "1234 0.97"; used for the labels and for the
// banner's answer.
std::string describe(const Reading& reading) {
    char confidence[16];
    std::snprintf(confidence, sizeof confidence, "%.2f", reading.confidence);
    return reading.text + " " + confidence;
}

// The corners lie flat as x, y pairs, so corner c is at 2c and 2c + 1. At a scale of 2 the corner
// (10.3, 5.2) goes to the pixel (21, 10).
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
    // Raised by the text's height, its part below the baseline and the gap: for a height of 15 and
    // a baseline of 6 that is 25 pixels.
    trace::drawLabel(picture, text, corner - cv::Point(0, size.height + baseline + labelGap), color,
                     readingFontScale, readingThickness);
}

// Draws the other readings first, so that the best one lies on top.
void drawPolygons(cv::Mat& picture, const std::vector<Reading>& readings, double scale) {
    // Counts down to 0 with an unsigned index: the test comes before the decrement, so the loop
    // neither wraps round inside the body nor runs for an empty list.
    for (size_t i = readings.size(); i-- > 0;) {
        const cv::Scalar& color = i == 0 ? bestColor : otherColor;
        const std::vector<cv::Point> polygon = polygonOf(readings[i], scale);
        cv::polylines(picture, polygon, true, color, readingThickness, cv::LINE_AA);
        labelReading(picture, readings[i], polygon.front(), color);
    }
}

// A tried row's outline and, below its bottom left corner, its source, score and what it read; the label goes
// after those drawn before it at the same corner (the image is read whole and, when wide, narrowed too).
void drawRowRead(cv::Mat& picture, const reader::RowRead& row, const std::string& source, double scale,
                 std::map<std::pair<int, int>, int>& labelsAt) {
    std::vector<cv::Point> polygon;
    // The label below hangs on polygon[3], so a row must come with its four corners, the bottom
    // left one last.
    for (const cv::Point2f& c : row.corners)
        polygon.emplace_back(static_cast<int>(std::lround(c.x * scale)), static_cast<int>(std::lround(c.y * scale)));
    const cv::Scalar& color = source == "finder" ? finderColor : sourceColor;
    cv::polylines(picture, polygon, true, color, rowThickness, cv::LINE_AA);
    char label[96];
    // A label too long for the buffer is cut off, not written past its end.
    std::snprintf(label, sizeof label, "%s %.2f: %s %.2f", source.c_str(), row.score,
                  row.reading.text.empty() ? "nothing" : row.reading.text.c_str(), row.reading.confidence);
    int baseline = 0;
    const int width = cv::getTextSize(label, trace::drawingFont, rowFontScale, rowThickness, &baseline).width;
    // Holds the width already used at this corner, 0 on the first visit. The key is the rounded
    // pixel in the picture, so rows whose corners differ by less than that still share it.
    int& taken = labelsAt[{polygon[3].x, polygon[3].y}];
    trace::drawLabel(picture, label, polygon[3] + cv::Point(taken, labelGap), color, rowFontScale, rowThickness);
    // After a label 100 pixels wide the next one at this corner starts 108 pixels to the right, so
    // the two do not overlap.
    taken += width + 2 * labelGap;
}

// Returns an empty picture and leaves scale alone when the bytes do not decode; the caller checks
// for that before drawing.
cv::Mat scaledPicture(const std::vector<unsigned char>& bytes, double& scale) {
    const cv::Mat image = cv::imdecode(bytes, cv::IMREAD_COLOR);
    if (image.empty()) return image;
    scale = trace::drawingScale(image.size());
    cv::Mat picture;
    // Enlarging repeats pixels, so the source's own pixels stay visible as blocks; shrinking
    // averages them, so thin strokes fade instead of dropping out.
    cv::resize(image, picture, cv::Size(), scale, scale, scale >= 1.0 ? cv::INTER_NEAREST : cv::INTER_AREA);
    return picture;
}

std::string written(const cv::Mat& picture, const std::vector<Reading>& readings, const std::string& title,
                    const std::string& path) {
    // Takes the first reading as the answer, so the readings must come best first, as drawPolygons
    // expects too. Without readings the banner's answer is empty.
    const std::string answer = readings.empty() ? "" : describe(readings.front());
    if (cv::imwrite(path, trace::withBanner(picture, answer, title, 0))) return "";
    return "cannot write " + path;
}

}  // namespace

std::string drawRowsAndReadings(const std::vector<unsigned char>& bytes, reader::LearnedModels& models,
                                const std::vector<Reading>& readings, const std::string& title, const std::string& path) {
    try {
        double scale = 1.0;
        cv::Mat picture = scaledPicture(bytes, scale);
        const reader::ColourImage image = reader::decodeColour(bytes.data(), static_cast<int>(bytes.size()));
        // Both decodings must have worked. An image that fails either is not reported as an error
        // here, and no file is written.
        if (picture.empty() || image.grey.empty()) return "";
        std::vector<reader::RowRead> rows;
        // Run for the rows it tries, collected through the pointer; the readings drawn further
        // down are those the caller passed in.
        reader::readImage(image.grey, models.recogniser, models.sources, &rows, image.colour, &models.scorer);
        const std::vector<std::string> names = reader::sourceNames(models);
        std::map<std::pair<int, int>, int> labelsAt;
        // The source of a row is an index into the names; the name found there goes into the label
        // and decides the colour.
        for (const reader::RowRead& row : rows) drawRowRead(picture, row, names.at(row.source), scale, labelsAt);
        drawPolygons(picture, readings, scale);
        return written(picture, readings, title, path);
    } catch (const cv::Exception& error) {
        return "cannot draw " + path + ": " + error.what();
    }
}

}  // namespace readout::host
