#pragma once

#include <opencv2/dnn.hpp>

namespace readout::train {

// The median time of one forward pass on a 24 x 24 image, in microseconds, over the given number of passes.
double medianForwardMicroseconds(cv::dnn::Net& net, int passes);

}  // namespace readout::train
