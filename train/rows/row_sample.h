#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace readout::train {

// One number row as a row reader sees it: a cropped grey image and the characters it shows.
struct RowSample {
    cv::Mat image;               // 8-bit single-channel grey row image, any size (height >= 8)
    std::string text;            // what the row shows, only '0'-'9', '.', '-'; "" for a row with no number
    bool pointsLabelled = true;  // false for real rows, whose decimal points carry no label
    std::string kind;            // a short description, e.g. "segments-dark-ghosts-squashed"
};

}  // namespace readout::train
