#pragma once

#include <string>
#include <vector>

#include <opencv2/dnn.hpp>

#include "caffe/caffe_writer.h"

namespace readout::testing {

constexpr int fixtureClasses = 12;  // 0-9 digits, 10 the point, 11 no character
constexpr int firstRejectFixtureClass = 11;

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

// Reads a glyph entry by whether column `column` of the 24 x 24 input is a glyph column: readClass when
// it is (one of the entry's two images is bright there), 11 when it is a padding column (0 in both images). For a
// column left of the middle that is a glyph column exactly when the scaled glyph width c >= 24 - 2 x column; for
// a column k right of it, exactly when the left padding plus c exceeds k.
caffe::Network glyphColumnNetwork(int column, int readClass);

// Reads readClass when the pixel `second` of the input is white and `first` black, and 11 otherwise. A glyph entry
// therefore reads as readClass when the two pixels differ, in whichever of its two images the second is
// the white one, and as 11 when they are alike: the verdict does not depend on the glyph's polarity.
caffe::Network contrastNetwork(cv::Point first, cv::Point second, int readClass);

// One reading of a network: the class of the maximum and its probability.
struct Reading {
    int classIndex;
    double probability;  // above 1 / classes, so that the class is the maximum
};

// The pixel (x, y) of the input decides: when it is white (255) the output is `bright`, when it is black (0) the
// output is `dark`, each with the stated probability and the rest shared evenly by the other classes (up to
// single-precision rounding). The network has `classes` outputs, which may exceed fixtureClasses.
caffe::Network readingNetwork(cv::Point pixel, Reading bright, Reading dark, int classes = fixtureClasses);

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
