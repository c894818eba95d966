#pragma once

#include <string>

#include <opencv2/dnn.hpp>

namespace readout::bench {

// The network a measurement runs: its two files and a name for the report.
struct NetworkChoice {
    std::string prototxt;
    std::string weights;
    std::string name;
};

// The shipped network in models/ when it is there; otherwise a fixture network that reads every image as
// fallbackClass, written to temporary files. The report names which one ran.
NetworkChoice chooseNetwork(int fallbackClass);

// The given files, when both paths are set; otherwise chooseNetwork(fallbackClass).
NetworkChoice chooseNetwork(const std::string& prototxt, const std::string& weights, int fallbackClass);

cv::dnn::Net loadChosen(const NetworkChoice& choice);

}  // namespace readout::bench
