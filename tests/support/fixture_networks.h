#pragma once

#include <string>
#include <vector>

#include <opencv2/dnn.hpp>

#include "caffe/caffe_writer.h"

namespace readout::testing {

constexpr int fixtureClasses = 12;  // 0-9 digits, 10 the point, 11 no character

// Every input reads as classIndex, with probability near 1.
caffe::Network constantNetwork(int classIndex);

// The pixel at (row, column) of the 24 x 24 input decides: brightClass when it is brighter than mid-grey,
// darkClass when it is darker.
caffe::Network pixelNetwork(int row, int column, int brightClass, int darkClass);

// The mean of the whole input decides: brightClass when it is brighter than threshold (0..255), darkClass otherwise.
caffe::Network meanNetwork(double threshold, int brightClass, int darkClass);

// The mean of the whole input (0..255) picks a band: classes[k] when bounds[k - 1] <= mean < bounds[k], the first
// class below bounds[0], the last from the last bound on. Bounds ascend; a class may be above 11, as long as
// each band has its own class. An image whose c middle columns are white has the mean 255 c / 24, so these
// networks read centred glyphs by their width.
caffe::Network bandNetwork(const std::vector<double>& bounds, const std::vector<int>& classes);

// A network loaded straight from the writer's output, as OpenCV's Caffe reader reads the files.
cv::dnn::Net loadNetwork(const caffe::Network& network);

// Writes the network's two files into a fresh temporary folder; returns their paths.
struct NetworkFiles {
    std::string prototxt;
    std::string weights;
};
NetworkFiles writeTemporaryNetwork(const caffe::Network& network, const std::string& name);

// A fresh temporary folder, removed at process exit.
std::string temporaryFolder();

}  // namespace readout::testing
