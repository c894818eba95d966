#pragma once

#include <string>

#include "row_network.h"

namespace readout::train {

// A model folder's row recogniser as a libtorch network to train on from where it is, checked first: on rows of
// several widths, in eval mode, it must compute what OpenCV computes of the folder's files, within
// startTolerance. Throws, naming the folder and the difference, otherwise.
constexpr double startTolerance = 1e-4;
RowNet startingRecogniser(const std::string& folder);

}  // namespace readout::train
