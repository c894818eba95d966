#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace readout::testing {

constexpr int sceneSurround = 60;
constexpr int scenePanel = 220;
constexpr int sceneInk = 30;

// A 240 x 120 scene: a light panel at (30, 20, 180, 80) on a darker surround, with the text printed on it in dark
// strokes about 40 pixels high.
cv::Mat panelScene(const std::string& text);

// A light panel on a darker surround with a row of dark blocks, one block per glyph: what a display with
// `blocks` characters looks like to the pipeline. With a network that reads everything as one digit, the scene
// reads as that digit `blocks` times (blocks >= 1).
cv::Mat panelScene(int blocks);

}  // namespace readout::testing
