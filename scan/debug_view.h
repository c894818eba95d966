#pragma once

#include <opencv2/core.hpp>

#include "scan_image.h"

namespace readout::scan {

// A picture of one scan for a person: the photo with its candidate windows outlined in grey and the windows
// read in colour, numbered, with their digit rows; then one row per attempt with the image handed to
// ocrPredict, the variant's name and its answer; the chosen row is marked.
cv::Mat drawDebugView(const ScanOutcome& outcome);

}  // namespace readout::scan
