#pragma once

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// Specks and dust on a display's glass over a painted row (32-bit float grey, in place), lighter or darker than
// what they lie on, never as strong as the digits (contrast: grey levels between digits and window). Near the
// baseline, where points stand, a speck stays smaller than half of pointSize and at most bandContrastShare of the
// contrast, so that it is never taken for a point. Returns whether any was drawn.
bool drawSpecks(cv::Mat& canvas, double baseline, double pointSize, double contrast, double digitHeight,
                RandomSource& random);

// Thin scratches crossing the row at any angle, lighter or darker, each longer than a digit, no wider than half a
// stroke of the digits (one pixel at least) and fainter than the digits. Returns whether any was drawn.
bool drawScratches(cv::Mat& canvas, double contrast, double digitHeight, double strokeWidth, RandomSource& random);

// The most a speck near the baseline may differ from the glass, as a share of the digits' contrast.
constexpr double bandContrastShare = 0.4;
// The most any mark on the glass may differ from it, as a share of the digits' contrast.
constexpr double markContrastShare = 0.65;

}  // namespace readout::train
