#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "variant.h"

namespace readout::scan {

// When the photo is the display itself, its digits take most of its height: the whole photo scaled to these
// heights puts them where the pipeline reads best, and closes the gaps between the segments of large digits,
// even when no digit row was found in it.
constexpr int wholeImageHeights[] = {56, 80};
constexpr int wholeImageVariantCount = static_cast<int>(sizeof wholeImageHeights / sizeof wholeImageHeights[0]);
std::vector<Variant> wholeImageVariants(const cv::Mat& gray);

}  // namespace readout::scan
