#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace readout::train {

// One rendered character and the box of its ink in the scene image. Digits, '.', and every other symbol drawn
// (letters of units and labels, '$', ...) are recorded, so that a box can be told apart from its neighbours.
struct SceneChar {
    cv::Rect box;
    char symbol;
};

// A rendered 8-bit grey scene, the characters in it and the number it shows.
struct Scene {
    cv::Mat image;
    std::vector<SceneChar> chars;
    std::string reading;
    std::string kind;  // style, polarity and framing, e.g. "segments-light-tight"
};

}  // namespace readout::train
