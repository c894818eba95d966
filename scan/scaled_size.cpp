/*
 * Predicts the size of a scaled image so that callers can refuse a scale before resizing.
 */
#include "scaled_size.h"

namespace readout::scan {

cv::Size scaledSize(const cv::Size& size, double fx, double fy) {
    // saturate_cast rounds to the nearest integer, so 3 pixels at 0.1 become 0.
    return {cv::saturate_cast<int>(size.width * fx), cv::saturate_cast<int>(size.height * fy)};
}

bool keepsBothSides(const cv::Size& size, double fx, double fy) {
    const cv::Size scaled = scaledSize(size, fx, fy);
    return scaled.width > 0 && scaled.height > 0;
}

bool fitsVariant(const cv::Size& size, double fx, double fy) {
    return size.width * fx <= maxVariantSide && size.height * fy <= maxVariantSide && keepsBothSides(size, fx, fy);
}

}  // namespace readout::scan
