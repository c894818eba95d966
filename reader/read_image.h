#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "reading.h"
#include "row.h"

namespace readout::reader {

// The rows every image is read in: the image as given, then the digit rows of its display windows.
const std::vector<RowSource>& defaultRowSources();

// A reading this sure ends the search: the sources after the one that gave it are not asked. A crop or a display
// window reads surely as itself, and only a photo needs its windows looked for.
constexpr float sureConfidence = 0.9f;

// Reads the rows the sources give, asking one source after another until a reading is sure: the readings with a
// digit, most confident first (the first found among equals), each text once (where it was read most surely).
std::vector<Reading> readImage(const cv::Mat& grey, cv::dnn::Net& recogniser, const std::vector<RowSource>& sources);

}  // namespace readout::reader
