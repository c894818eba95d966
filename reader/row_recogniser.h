#pragma once

#include <string>

#include <opencv2/dnn.hpp>

namespace readout::reader {

// The recogniser's files in a model folder.
constexpr const char* recogniserDescription = "row-recogniser.prototxt";
constexpr const char* recogniserWeights = "row-recogniser.caffemodel";

// Loads the row recogniser from a model folder and checks that it reads rows: for a blank row and a row of
// strokes it must give rowClassCount finite probabilities per output column, one column per rowColumnStride
// input columns, summing to 1. False with a message naming the file and saying why otherwise.
bool loadRowRecogniser(const std::string& folder, cv::dnn::Net& recogniser, std::string& error);

}  // namespace readout::reader
