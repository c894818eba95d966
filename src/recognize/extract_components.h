#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "regions/contour_box.h"

namespace readout {

// The contours of both sides of an Otsu binarisation of a region image: the dark side's boxes first, then the
// bright side's. A region whose values span less than 24 grey levels has none.
std::vector<ContourBox> extractComponents(const cv::Mat& image, int mode);

}  // namespace readout
