#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace readout::bench {

// Inputs the benchmarks make for themselves, the same on every run: no photo is needed.

// A photo-like grey scene: uneven light, noise, printed labels, frames, lines and specks, with a display panel
// of dark digits somewhere in it.
cv::Mat clutteredScene(cv::Size size);

// A light display panel of dark digits with some clutter around the number, as a region crop is.
cv::Mat clutteredPanel(cv::Size size);

// One text line of digits, as the line stage receives it: light ground, dark strokes of about the line's height.
// Touching digits overlap their neighbours, so that their glyph boxes are wide and get split.
cv::Mat digitLine(cv::Size size, const std::string& digits, bool touching);

}  // namespace readout::bench
