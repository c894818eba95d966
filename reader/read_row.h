#pragma once

#include <opencv2/dnn.hpp>

#include "reading.h"
#include "row.h"

namespace readout::reader {

// The recogniser's scores for a row: classes x output columns, CV_32F probabilities.
cv::Mat scoreRow(const cv::Mat& rowImage, cv::dnn::Net& recogniser);

// Reads one row: its scores decoded into a number, the confidence of its characters, and the corners of the part
// of the row between its first and last character.
Reading readRow(const Row& row, cv::dnn::Net& recogniser);

}  // namespace readout::reader
