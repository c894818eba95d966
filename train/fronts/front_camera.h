#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "finder_sample.h"
#include "front_device.h"
#include "random_source.h"

namespace readout::train {

// A phone's view of a front: the 3 x 3 perspective transform from the front's pixels to the photo's (as
// cv::warpPerspective takes it), turned up to maxDegrees, foreshortened a little, the point anchor (front pixels)
// near the photo's middle. Moved and, when need be, shrunk so that every corner of keep lies inside the photo.
cv::Mat frameView(cv::Size photo, cv::Point2f anchor, const std::vector<RowQuad>& keep, double maxDegrees,
                  RandomSource& random);

// The photo the view sees (32-bit float grey): the front on its surroundings, which fill whatever the front does
// not cover. digitPixels sets the scale of the surroundings' words.
cv::Mat shoot(const Device& device, const cv::Mat& view, cv::Size photo, double digitPixels, RandomSource& random);

// A phone focused past the front, sometimes: the photo (32-bit float grey, in place) blurred by a few pixels, never
// so much that digits smallestDigit pixels high are lost. Returns whether it was.
bool defocus(cv::Mat& photo, double smallestDigit, RandomSource& random);

}  // namespace readout::train
