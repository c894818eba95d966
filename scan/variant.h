#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace readout::scan {

// One image handed to ocrPredict: what was done to the photo, which window it came from (-1 for the image as
// given), how tall its digits stand in the photo (0 when unknown) and its pixels (empty for the image as given,
// which is handed over in its own bytes).
struct Variant {
    std::string name;
    int window = -1;
    double digitHeight = 0.0;
    cv::Mat image;
};

}  // namespace readout::scan
