#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "trace/trace_image.h"

namespace readout::trace {

// A colour picture of what each stage found, for a person to read at a glance: the answer and the title in a
// banner, then the image (scaled to a comfortable size) with the regions tried, the digit boxes the network
// accepted, the line rectangles numbered in reading order, and every glyph box labelled with its character or,
// when rejected, its class index; a legend below names the colours.
cv::Mat drawStages(const Trace& trace, const std::string& title);

// How much drawStages enlarges (above 1) or shrinks (below 1) an image of this size.
double drawingScale(const cv::Size& imageSize);

}  // namespace readout::trace
