#pragma once

#include <opencv2/core.hpp>

namespace readout::testing {

// A light panel on a darker surround with a row of dark blocks, one block per glyph: what a display with
// `blocks` characters looks like to the pipeline. With a network that reads everything as one digit, the scene
// reads as that digit `blocks` times (blocks >= 1).
cv::Mat panelScene(int blocks);

}  // namespace readout::testing
