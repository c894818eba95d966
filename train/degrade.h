#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// Light falling unevenly and glare on a 32-bit float grey canvas, in place.
// severity scales every effect: 1 for ordinary scenes, less for clean ones.
void lightUnevenly(cv::Mat& canvas, RandomSource& random, double severity);

// A small random perspective and rotation of the canvas (in place); points are moved with it.
void tiltAndTurn(cv::Mat& canvas, std::vector<cv::Point2f>& points, RandomSource& random, double maxDegrees,
                 double maxCornerShift);

// The canvas scaled by factor as a camera would see it (blur, then resampling), noise added and stored as 8-bit,
// sometimes through JPEG.
cv::Mat photograph(const cv::Mat& canvas, double factor, RandomSource& random, double severity);

}  // namespace readout::train
