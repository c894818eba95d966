#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace readout::train {

// A row as the recogniser is trained on it: its input (reader::rowInput of the row image), the text it shows and
// whether its decimal points are labelled (a real row's are not: its "." score is then left out of the loss).
struct LabelledRow {
    cv::Mat input;
    std::string text;
    bool pointsLabelled = true;
};

}  // namespace readout::train
