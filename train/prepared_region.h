#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "regions/contour_box.h"

namespace readout::train {

// One region of an image as the region recogniser starts on it: both crops padded, their consolidated component
// boxes, and the offset that turns padded region coordinates into image coordinates.
struct PreparedRegion {
    cv::Mat sharpened;
    cv::Mat plain;
    cv::Point offset;
    std::vector<ContourBox> boxes;
};

// The regions of a decoded grey image, in the order recognition tries them.
std::vector<PreparedRegion> prepareRegions(const cv::Mat& image);

}  // namespace readout::train
