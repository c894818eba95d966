#pragma once

#include <opencv2/core.hpp>

#include "recognize/stage_report.h"

namespace readout::trace {

// Each stage reports rectangles in its own coordinates; these place them in the decoded image.
cv::Rect regionInImage(const RegionReport& region);
cv::Rect boxInImage(const RegionReport& region, const cv::Rect& paddedRegionBox);
cv::Rect lineInImage(const RegionReport& region, const LineReport& line);
cv::Rect glyphInImage(const RegionReport& region, const LineReport& line, const GlyphReport& glyph);

}  // namespace readout::trace
