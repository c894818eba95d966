#pragma once

#include <string>

#include "trace/trace_image.h"

namespace readout::trace {

// A plain listing of what each stage found: the regions in the order tried, the digit boxes the network
// accepted, the line rectangles in reading order, every glyph box with its class index, and the answer.
// Rectangles are "x,y widthxheight" in the decoded image.
std::string describeStages(const Trace& trace);

}  // namespace readout::trace
