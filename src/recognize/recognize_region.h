#pragma once

#include <string>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "common/recognition_budget.h"
#include "recognize/stage_report.h"

namespace readout {

// Reads one region: pads both crops (each is replaced by its padded version), finds and consolidates its
// components, lets the network confirm digit-like boxes, groups them into lines and reads the lines largest
// first until one yields a character. Returns that line's text, or "" when none does. The work is taken from the
// image's budget: a region whose contours, candidates or line boxes need more than is left, or in which more than
// maxAcceptedInRegion boxes read as digits, reads as ""; a line that needs more than is left is not read.
std::string recognizeRegion(cv::Mat& sharpened, cv::Mat& plain, cv::dnn::Net& net, RecognitionBudget& budget,
                            RegionReport* report = nullptr);

}  // namespace readout
