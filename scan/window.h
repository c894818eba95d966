#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace readout::scan {

// A part of the photo that may hold the display: a rotated rectangle in the photo's pixels, how it was found
// ("image", "patch" or "band") and how much it looks like a display window (higher is more).
struct Window {
    cv::RotatedRect rect;
    std::string kind;
    double score = 0.0;
};

}  // namespace readout::scan
