#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "lines/candidate_box.h"
#include "regions/contour_box.h"

namespace readout {

// The consolidated boxes whose shape can be a digit (taller than wide, not too thin, at least 8 rows), in order.
std::vector<CandidateBox> selectCandidates(const std::vector<ContourBox>& boxes);

// The candidate's crop of the plain region image scaled to 24 rows and stretched to 0..255, before centring.
cv::Mat scaledCandidate(const cv::Mat& plain, const CandidateBox& candidate);

// A scaled crop centred between black columns: the 24 x 24 image the network reads.
cv::Mat centredForNetwork(const cv::Mat& crop);

// Shows each candidate to the network, in its own polarity and then inverted, and returns those read as a digit
// 0-9, in order, marked accepted (the marks are also set in candidates).
std::vector<CandidateBox> scoreCandidates(std::vector<CandidateBox>& candidates, const cv::Mat& plain,
                                          cv::dnn::Net& net);

}  // namespace readout
