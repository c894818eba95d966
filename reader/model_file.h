#pragma once

#include <string>

#include <opencv2/dnn.hpp>

namespace readout::reader {

// Whether a model file can be read: false, with why ("no such file", "not a regular file", "cannot be opened"),
// otherwise.
bool readableFile(const std::string& path, std::string& why);

// Reads a network's two files as a Caffe network with layers; false with a message naming the file and saying
// why otherwise.
bool readModelNetwork(const std::string& description, const std::string& weights, cv::dnn::Net& net,
                      std::string& error);

}  // namespace readout::reader
