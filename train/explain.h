#pragma once

#include <ostream>

#include <opencv2/dnn.hpp>

namespace readout::train {

// Reads one image and prints what each stage found: the regions tried, their candidates and the ones the
// network accepted, the lines read and the class of every glyph.
void explainImage(const cv::Mat& image, cv::dnn::Net& net, std::ostream& out);

}  // namespace readout::train
