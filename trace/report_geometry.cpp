#include "trace/report_geometry.h"

namespace readout::trace {

namespace {

// Recognition gives the whole image a border of this width before it looks for regions.
constexpr int imageBorder = 1;

}  // namespace

cv::Rect regionInImage(const RegionReport& region) {
    return region.rect - cv::Point(imageBorder, imageBorder);
}

cv::Rect boxInImage(const RegionReport& region, const cv::Rect& paddedRegionBox) {
    return paddedRegionBox + region.imageOffset();
}

cv::Rect lineInImage(const RegionReport& region, const LineReport& line) {
    return boxInImage(region, line.rect);
}

cv::Rect glyphInImage(const RegionReport& region, const LineReport& line, const GlyphReport& glyph) {
    return glyph.box + lineInImage(region, line).tl();
}

}  // namespace readout::trace
