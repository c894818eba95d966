#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "caffe/caffe_writer.h"

namespace readout::testing {

// A row recogniser whose every output column reads `symbol` when the four input columns under it are darker
// than the row's mean, and blank otherwise: a row of dark blocks four pixels wide (at 32 pixels high), one
// light column of four apart, reads as symbol once per block. classes may differ from the reader's, to make a
// network of the wrong shape.
caffe::Network inkColumnNetwork(char symbol, int classes = 13);

// A 720 x 480 photo with a small light display of four dark blocks 24 pixels high: read whole as one row the
// ink-column network is unsure of it, and the display window found in it reads as four sevens.
cv::Mat smallDisplayPhoto();

// Writes the network as the row recogniser of a fresh temporary model folder; returns the folder.
std::string writeRowModelFolder(const caffe::Network& network);

// A row finder whose cells score as a row's core where the photo around them (24 x 24 finder pixels) is darker
// than its mean, every row `rowHeight` finder pixels high: smallDisplayPhoto's blocks are one row to it.
caffe::Network darkRowFinderNetwork(double rowHeight = 17.0);

// Writes the network as the row finder into an existing folder, beside whatever it holds.
void writeRowFinder(const caffe::Network& network, const std::string& folder);

// Writes the network as the row recogniser into an existing folder, beside whatever it holds.
void writeRowModel(const caffe::Network& network, const std::string& folder);

// A 32-pixel-high light row with `blocks` dark blocks four pixels wide, one light column of four apart, after a
// light margin of `margin` columns of four: inkColumnNetwork reads it as its symbol `blocks` times.
cv::Mat blockRow(int blocks, int margin = 2);

// The same with a block of each grey level given (0 to 255, on a light 210): a block near the row's mean reads
// less surely, one above it not at all.
cv::Mat shadedBlockRow(const std::vector<int>& levels, int margin = 2);

}  // namespace readout::testing
