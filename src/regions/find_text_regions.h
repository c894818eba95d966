#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace readout {

// The candidate regions of a whole image, in the order they are tried: accepted boxes first, the whole image last.
// Element i of each list belongs to region i; rects are in the coordinates of the bordered images.
struct TextRegions {
    std::vector<cv::Mat> sharpened;
    std::vector<cv::Mat> plain;
    std::vector<cv::Rect> rects;
};

// True when the image's brightest and darkest pixels are less than minRange grey levels apart.
bool isLowContrast(const cv::Mat& image, int minRange);

// Proposes the regions of the bordered sharpened and plain images. Accepted boxes are copied out and then painted
// white in sharpened, at most maxRegionBoxes of them, the first the scan finds; the whole-image region is a view
// of both images without their 1-pixel border. The contours traced are taken from the allowance, if one is
// given (see scanContours).
TextRegions findTextRegions(cv::Mat& sharpened, const cv::Mat& plain, int64_t* contoursLeft = nullptr);

// Far more boxes than any photo offers: each costs a region's work.
constexpr size_t maxRegionBoxes = 1000;

}  // namespace readout
