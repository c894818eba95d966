#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "variant.h"

namespace readout::scan {

// When the photo is the display itself, its digits take most of its height: the whole photo scaled to these
// heights puts them where the pipeline reads best, and closes the gaps between the segments of large digits,
// even when no digit row was found in it. A photo resized out of its shape squashes all its digits alike, so when
// its best digit row looks squashed (squash > 1) it is read narrowed by that squash as well, at the same heights;
// the squash is only an estimate, so the photo as shaped is still read. Segments whose gaps part a digit into
// several components never seed a line; the first height (narrowed when squashed) is read once more with its
// gaps of up to two pixels closed, once for dark and once for light ink.
constexpr int wholeImageHeights[] = {56, 80};
constexpr int wholeImageHeightCount = static_cast<int>(sizeof wholeImageHeights / sizeof wholeImageHeights[0]);
constexpr int wholeImageVariantLimit = 2 * wholeImageHeightCount + 2;
std::vector<Variant> wholeImageVariants(const cv::Mat& gray, double squash);

}  // namespace readout::scan
