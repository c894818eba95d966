#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "scene.h"

namespace readout::train {

// The class of whatever a box (in scene image coordinates) holds, judged by its overlap with the rendered
// characters: a digit or the point when the box holds that character whole and little else, "no character" for
// letters, symbols, fragments, pairs and clutter, and unlabelled when the overlap is too close to call.
int labelForBox(const cv::Rect& box, const std::vector<SceneChar>& chars);

// The class of the character a box holds most of (at least half of it), or "no character": a best guess where
// labelForBox leaves a box unlabelled.
int mostCoveredClass(const cv::Rect& box, const std::vector<SceneChar>& chars);

}  // namespace readout::train
