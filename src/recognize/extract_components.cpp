#include "recognize/extract_components.h"

#include <opencv2/imgproc.hpp>

#include "regions/find_text_regions.h"
#include "regions/scan_contours.h"

namespace readout {

namespace {

constexpr int minContrast = 24;

}  // namespace

std::vector<ContourBox> extractComponents(const cv::Mat& image, int mode) {
    if (isLowContrast(image, minContrast)) return {};

    cv::Mat binary;
    cv::threshold(image, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);

    std::vector<ContourBox> boxes = scanContours(binary, true, mode);
    std::vector<ContourBox> bright = scanContours(binary, false, mode);
    boxes.insert(boxes.end(), bright.begin(), bright.end());
    return boxes;
}

}  // namespace readout
