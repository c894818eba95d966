#pragma once

#include <opencv2/core.hpp>

namespace readout {

// One contour of a scanned image: its bounding rectangle and shape measures.
// Consolidated boxes reuse the record with fillRatio -1.0.
struct ContourBox {
    cv::Rect rect;
    double fillRatio = 0.0;    // area / (width * height)
    double aspectRatio = 0.0;  // width / height
    double area = 0.0;         // polygon area through the contour's points
};

}  // namespace readout
