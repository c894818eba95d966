#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "recognize/stage_report.h"

namespace readout::trace {

// One image read as the library reads it, with what every stage found on the way.
struct Trace {
    cv::Mat image;  // the decoded grey image; empty when the bytes are no image
    StageReport report;
};

// Decodes the bytes as ocrPredict does (8-bit grey) and recognises the image, recording every stage.
Trace traceImage(const std::vector<unsigned char>& bytes, cv::dnn::Net& net);

}  // namespace readout::trace
