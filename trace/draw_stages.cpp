#include "trace/draw_stages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "classify/classify_glyph.h"
#include "classify/classify_image.h"
#include "trace/report_geometry.h"

namespace readout::trace {

namespace {

constexpr int targetSide = 1000;           // the longer side of the drawn image
constexpr double largestEnlargement = 8.0;  // tiny crops grow no further than this
constexpr int minimumWidth = 560;           // room for the banner and the legend
constexpr int bannerHeight = 64;
constexpr int legendHeight = 30;
constexpr int margin = 8;
constexpr int font = cv::FONT_HERSHEY_SIMPLEX;
constexpr double answerFontScale = 0.9;
constexpr double labelFontScale = 0.5;
constexpr double glyphFontScale = 0.8;
constexpr int lineFrameGap = 3;  // the line frame is drawn this far outside the line, clear of its glyph boxes
constexpr double imageContrast = 0.7;  // the photo is dimmed so that the drawing stands out
constexpr double imageBrightness = 30.0;

const cv::Scalar background(40, 40, 40);
const cv::Scalar labelBackground(20, 20, 20);
const cv::Scalar titleColor(200, 200, 200);
const cv::Scalar answerColor(255, 255, 255);
const cv::Scalar regionColor(255, 120, 0);
const cv::Scalar acceptedColor(255, 255, 0);
const cv::Scalar lineColor(0, 160, 255);
const cv::Scalar characterColor(0, 210, 0);
const cv::Scalar rejectedColor(0, 0, 255);

cv::Rect scaleRect(const cv::Rect& rect, double scale) {
    const int left = static_cast<int>(std::lround(rect.x * scale));
    const int top = static_cast<int>(std::lround(rect.y * scale));
    const int right = static_cast<int>(std::lround((rect.x + rect.width) * scale));
    const int bottom = static_cast<int>(std::lround((rect.y + rect.height) * scale));
    return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

// Text on a dark patch, with its top-left corner at topLeft, kept inside the canvas.
void drawLabel(cv::Mat& canvas, const std::string& text, cv::Point topLeft, const cv::Scalar& color,
               double fontScale, int thickness) {
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, font, fontScale, thickness, &baseline);
    topLeft.x = std::clamp(topLeft.x, 0, std::max(0, canvas.cols - size.width - 2));
    topLeft.y = std::clamp(topLeft.y, 0, std::max(0, canvas.rows - size.height - baseline - 2));
    cv::rectangle(canvas, cv::Rect(topLeft, cv::Size(size.width + 2, size.height + baseline + 2)), labelBackground,
                  cv::FILLED);
    cv::putText(canvas, text, topLeft + cv::Point(1, size.height + 1), font, fontScale, color, thickness,
                cv::LINE_AA);
}

// The end of a long text (a file path) that fits into width pixels.
std::string fitText(const std::string& text, int width, double fontScale) {
    std::string fitted = text;
    int baseline = 0;
    while (fitted.size() > 4 && cv::getTextSize(fitted, font, fontScale, 1, &baseline).width > width) {
        fitted = "..." + fitted.substr(std::min(fitted.size(), size_t{4}));
    }
    return fitted;
}

std::string glyphLabel(int classIndex) {
    if (classIndex <= decimalPointClass) return std::string(1, glyphChar(static_cast<float>(classIndex)));
    return "x" + std::to_string(classIndex);
}

cv::Mat dimmedColourImage(const cv::Mat& grey, double scale) {
    cv::Mat resized;
    const int interpolation = scale >= 1.0 ? cv::INTER_NEAREST : cv::INTER_AREA;
    cv::resize(grey, resized, cv::Size(), scale, scale, interpolation);
    resized.convertTo(resized, -1, imageContrast, imageBrightness);
    cv::Mat colour;
    cv::cvtColor(resized, colour, cv::COLOR_GRAY2BGR);
    return colour;
}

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
            const int labelTop = std::max(0, lineRect.y - lineFrameGap - 28);
            drawLabel(picture, glyphLabel(glyph.classIndex), cv::Point(glyphRect.x, labelTop), color, glyphFontScale,
                      2);
        }
    }
}

void drawBanner(cv::Mat& canvas, const std::string& answer, const std::string& title) {
    const std::string answerText = answer.empty() ? "answer: none" : "answer: " + answer;
    cv::putText(canvas, answerText, cv::Point(margin, 30), font, answerFontScale, answerColor, 2, cv::LINE_AA);
    cv::putText(canvas, fitText(title, canvas.cols - 2 * margin, labelFontScale), cv::Point(margin, 54), font,
                labelFontScale, titleColor, 1, cv::LINE_AA);
}

void drawLegend(cv::Mat& canvas) {
    const std::vector<std::pair<std::string, cv::Scalar>> entries = {
        {"regions tried", regionColor},  {"accepted digits", acceptedColor}, {"lines", lineColor},
        {"characters", characterColor}, {"rejected (class)", rejectedColor},
    };
    cv::Point origin(margin, canvas.rows - 10);
    for (const auto& [name, color] : entries) {
        cv::putText(canvas, name, origin, font, labelFontScale, color, 1, cv::LINE_AA);
        int baseline = 0;
        origin.x += cv::getTextSize(name, font, labelFontScale, 1, &baseline).width + 16;
    }
}

}  // namespace

double drawingScale(const cv::Size& imageSize) {
    const int longest = std::max(1, std::max(imageSize.width, imageSize.height));
    return std::min(largestEnlargement, static_cast<double>(targetSide) / longest);
}

cv::Mat drawStages(const Trace& trace, const std::string& title) {
    const double scale = drawingScale(trace.image.size());
    cv::Mat picture = trace.image.empty() ? cv::Mat(1, 1, CV_8UC3, background)
                                               : dimmedColourImage(trace.image, scale);
    const StageReport& report = trace.report;
    for (size_t r = 0; r < report.regions.size(); ++r) {
        const bool gaveAnswer = !report.answer.empty() && r + 1 == report.regions.size();
        drawRegion(picture, scale, r + 1, report.regions[r], gaveAnswer);
    }

    const int width = std::max(picture.cols, minimumWidth);
    cv::Mat canvas(bannerHeight + picture.rows + legendHeight, width, CV_8UC3, background);
    picture.copyTo(canvas(cv::Rect(0, bannerHeight, picture.cols, picture.rows)));
    drawBanner(canvas, report.answer, title);
    drawLegend(canvas);
    return canvas;
}

}  // namespace readout::trace
