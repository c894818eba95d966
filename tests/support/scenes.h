#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace readout::testing {

// The outline of the light panel in panelWithText's image.
const cv::Rect textPanel(20, 16, 200, 72);

// A 240 x 104 scene: a light panel (textPanel) on a dark surround, with the text printed in dark ink on it.
// With a network that reads every glyph as 7, a text of n digits reads as n sevens.
cv::Mat panelWithText(const std::string& text);

// Writes the image as a file of the format its extension names; returns the path.
std::string writeImage(const std::string& path, const cv::Mat& image);

}  // namespace readout::testing
