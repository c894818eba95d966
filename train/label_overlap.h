#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "scene.h"

namespace readout::train {

// The class of whatever a box (in scene image coordinates) holds, judged by its overlap with the rendered
// characters: a digit or the point when the box holds that character whole and little else, "no character" for
// letters, symbols, fragments, pairs and clutter, and unlabelled when the overlap is too close to call.
int labelForBox(const cv::Rect& box, const std::vector<SceneChar>& chars);

}  // namespace readout::train
