#pragma once

#include <ostream>
#include <string>

namespace readout::train {

// Reads every image of a labels file (tab-separated: path, expected, mode, optionally source; paths relative to the
// file's folder) with the whole recognition chain and prints, per source and in all, how many readings match exactly
// (digits and points) and by digits only; mode "digits" rows count as right when their digits match. With
// failures, every miss is listed. The network is PREFIX.prototxt and PREFIX.caffemodel, one copy per thread.
// Returns the share read right in the rows' own modes.
// sources, when not empty, is a comma-separated list of the sources to read.
double evaluateLabels(const std::string& labelsPath, const std::string& sources, const std::string& modelPrefix,
                      int threads, std::ostream& out, bool listFailures);

}  // namespace readout::train
