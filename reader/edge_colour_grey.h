#pragma once

#include <opencv2/core.hpp>

namespace readout::reader {

// The colours of a small copy of the image (its longer side at most this many pixels) tell how its edges run.
constexpr int edgeColourSampleSide = 256;

// The usual grey keeps enough of the image when the contrast it gives the image's edges is at least this share
// (in energy) of what the edges' own colour axis gives them.
constexpr double usualGreyEdgeShare = 0.8;

// A display's digits may differ from their glass in colour more than in brightness: grey segments on a green
// backlight have nearly the glass's luma and vanish in the usual grey. This is the image projected on the colour
// axis along which its edges are strongest, turned so that what is brighter in the usual grey stays brighter, and
// scaled so that a grey image would be itself; empty when the usual grey keeps the edges well enough (as for every
// grey image) or the image is empty. Takes 8-bit BGR, gives 8-bit grey.
cv::Mat edgeColourGrey(const cv::Mat& bgr);

}  // namespace readout::reader
