#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "reading.h"
#include "row.h"

namespace readout::reader {

// The rows every image is read in: the image as given, then the digit rows of its display windows.
const std::vector<RowSource>& defaultRowSources();

// Reads every row the sources give: the readings with a digit, most confident first (the first found among
// equals), each text once (where it was read most confidently).
std::vector<Reading> readImage(const cv::Mat& grey, cv::dnn::Net& recogniser, const std::vector<RowSource>& sources);

}  // namespace readout::reader
