#pragma once

#include <opencv2/core.hpp>

#include "random_source.h"

namespace readout::train {

// Light that the display's glass reflects over part of a painted row (32-bit float grey, in place): a soft bright
// band at any angle, or a gradient brightening one side. Everything under it moves part of the way toward white, so
// the digits keep their side of the ground, with less contrast. Returns whether a reflection was drawn.
bool reflectOnGlass(cv::Mat& canvas, RandomSource& random);

// The room itself mirrored in part of the glass (32-bit float grey, in place): a pane with an edge (a window, a lamp,
// a shirt) with blurred shapes of light inside it, up to 70 % of the way to white, so that under its brightest parts
// the digits keep little of their contrast, as in photos taken facing a window. The light falls the same whatever
// the canvas holds. Returns whether the room was mirrored.
bool reflectTheRoom(cv::Mat& canvas, RandomSource& random, double chance);

}  // namespace readout::train
