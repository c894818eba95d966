#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "regions/contour_box.h"

namespace readout {

// The contours of both sides of an Otsu binarisation of a region image: the dark side's boxes first, then the
// bright side's. A region whose values span less than 24 grey levels has none. With an allowance of contours,
// a region that holds more than it allows has none either (see scanContours).
std::vector<ContourBox> extractComponents(const cv::Mat& image, int mode, int64_t* contoursLeft = nullptr);

}  // namespace readout
