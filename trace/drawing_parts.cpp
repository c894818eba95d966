/*
 * Supplies the layout shared by the trace drawings: text patches placed on an existing canvas, and
 * a new canvas that frames a picture. Both measure text with OpenCV before placing it, so that
 * labels stay within the edges and titles within the margins. The canvas is three-channel and is
 * returned with its footer rows blank for the caller to fill.
 */
#include "trace/drawing_parts.h"

#include <algorithm>

namespace readout::trace {

namespace {

constexpr int minimumWidth = 560;  // room for the banner and a legend
constexpr int bannerHeight = 64;
constexpr double answerFontScale = 0.9;

const cv::Scalar background(40, 40, 40);
const cv::Scalar labelBackground(20, 20, 20);
const cv::Scalar titleColor(200, 200, 200);
const cv::Scalar answerColor(255, 255, 255);

// The end of a long text (a file path) that fits into width pixels.
std::string fitText(const std::string& text, int width, double fontScale) {
    std::string fitted = text;
    int baseline = 0;
    // The first pass trades four characters for three dots; later ones remove the dots and one
    // more character, so the text shrinks by one each time: "abcdefgh", "...efgh", "...fgh". It
    // stops at four characters even if they are still too wide.
    while (fitted.size() > 4 && cv::getTextSize(fitted, drawingFont, fontScale, 1, &baseline).width > width) {
        fitted = "..." + fitted.substr(std::min(fitted.size(), size_t{4}));
    }
    return fitted;
}

}  // namespace

void drawLabel(cv::Mat& canvas, const std::string& text, cv::Point topLeft, const cv::Scalar& color,
               double fontScale, int thickness) {
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, drawingFont, fontScale, thickness, &baseline);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; text
    // wider than the canvas starts at the left edge.
    topLeft.x = std::clamp(topLeft.x, 0, std::max(0, canvas.cols - size.width - 2));
    topLeft.y = std::clamp(topLeft.y, 0, std::max(0, canvas.rows - size.height - baseline - 2));
    cv::rectangle(canvas, cv::Rect(topLeft, cv::Size(size.width + 2, size.height + baseline + 2)), labelBackground,
                  cv::FILLED);
    // putText wants the baseline, so the text height is added to the top of the patch.
    cv::putText(canvas, text, topLeft + cv::Point(1, size.height + 1), drawingFont, fontScale, color, thickness,
                cv::LINE_AA);
}

cv::Mat withBanner(const cv::Mat& picture, const std::string& answer, const std::string& title, int footerHeight) {
    const int width = std::max(picture.cols, minimumWidth);
    cv::Mat canvas(bannerHeight + picture.rows + footerHeight, width, CV_8UC3, background);
    // The picture must be CV_8UC3 like the canvas. It sits at the left, and a narrow one leaves
    // background to its right.
    picture.copyTo(canvas(cv::Rect(0, bannerHeight, picture.cols, picture.rows)));
    const std::string answerText = answer.empty() ? "answer: none" : "answer: " + answer;
    cv::putText(canvas, answerText, cv::Point(drawingMargin, 30), drawingFont, answerFontScale, answerColor, 2,
                cv::LINE_AA);
    cv::putText(canvas, fitText(title, canvas.cols - 2 * drawingMargin, labelFontScale), cv::Point(drawingMargin, 54),
                drawingFont, labelFontScale, titleColor, 1, cv::LINE_AA);
    return canvas;
}

}  // namespace readout::trace
