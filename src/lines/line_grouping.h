#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "lines/candidate_box.h"
#include "regions/contour_box.h"

namespace readout {

// The pool of line boxes: every consolidated box that sits at the top and in the height of some accepted
// candidate (unaccepted, in box order), then a copy of every accepted candidate (accepted, in their order).
std::vector<CandidateBox> collectLineBoxes(const std::vector<ContourBox>& boxes,
                                           const std::vector<CandidateBox>& acceptedCandidates);

// Takes the next line out of the pool: grows a rectangle sideways from the tallest accepted box over the boxes
// that fit its band, and removes that box and every box it took. Rect(0, 0, 0, 0) when no accepted box is left.
cv::Rect takeNextLine(std::vector<CandidateBox>& lineBoxes);

// Takes lines until the pool is empty or no line is left, and orders them by area, largest first (equal areas
// in the order taken).
std::vector<cv::Rect> takeLinesLargestFirst(std::vector<CandidateBox>& lineBoxes);

}  // namespace readout
