#include "recognize/extract_components.h"

#include "regions/otsu_threshold.h"
#include "regions/scan_contours.h"

namespace readout {

namespace {

constexpr int minContrast = 24;

}  // namespace

std::vector<ContourBox> extractComponents(const cv::Mat& image, int mode, int64_t* contoursLeft) {
    // One pass over the pixels gives both the contrast gate and Otsu's threshold.
    const GreyLevels levels = greyLevelsOf(image);
    if (minContrast > levels.brightest() - levels.darkest()) return {};
    cv::Mat binary = otsuBinarize(image, levels);

    std::vector<ContourBox> boxes = scanContours(binary, true, mode, contoursLeft);
    // The binary image is not needed after this.
    std::vector<ContourBox> bright = traceContours(binary, mode, contoursLeft);
    if (contoursLeft != nullptr && *contoursLeft < 0) return {};  // either side was more than allowed
    boxes.insert(boxes.end(), bright.begin(), bright.end());
    return boxes;
}

}  // namespace readout
