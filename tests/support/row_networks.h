#pragma once

#include <string>

#include "caffe/caffe_writer.h"

namespace readout::testing {

// A row recogniser whose every output column reads `symbol` when the four input columns under it are darker
// than the row's mean, and blank otherwise: a row of dark blocks four pixels wide (at 32 pixels high), one
// light column of four apart, reads as symbol once per block. classes may differ from the reader's, to make a
// network of the wrong shape.
caffe::Network inkColumnNetwork(char symbol, int classes = 13);

// Writes the network as the row recogniser of a fresh temporary model folder; returns the folder.
std::string writeRowModelFolder(const caffe::Network& network);

}  // namespace readout::testing
