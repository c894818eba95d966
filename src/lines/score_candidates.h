#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "lines/candidate_box.h"
#include "regions/contour_box.h"

namespace readout {

// The consolidated boxes whose shape can be a digit (taller than wide, not too thin, at least 8 rows), in order.
std::vector<CandidateBox> selectCandidates(const std::vector<ContourBox>& boxes);

// Shows each candidate to the network, in its own polarity and then inverted, and returns those read as a digit
// 0-9, in order, marked accepted (the marks are also set in candidates).
std::vector<CandidateBox> scoreCandidates(std::vector<CandidateBox>& candidates, const cv::Mat& plain,
                                          cv::dnn::Net& net);

}  // namespace readout
