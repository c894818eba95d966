#pragma once

#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace readout::trace {

// What the drawings for people share: their font, a banner with the answer and a title above the picture, and
// labels on dark patches.
constexpr int drawingFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr int drawingMargin = 8;
constexpr double labelFontScale = 0.5;

// Text on a dark patch, with its top-left corner at topLeft, kept inside the canvas.
void drawLabel(cv::Mat& canvas, const std::string& text, cv::Point topLeft, const cv::Scalar& color,
               double fontScale, int thickness);

// The picture under a banner that shows the answer ("none" when it is empty) and the title (its end, when too
// long), on a dark canvas wide enough for the banner, with footerHeight rows left free below the picture.
cv::Mat withBanner(const cv::Mat& picture, const std::string& answer, const std::string& title, int footerHeight);

}  // namespace readout::trace
