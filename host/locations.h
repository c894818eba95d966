#pragma once

#include <string>
#include <vector>

namespace readout::host {

// Where libreadout.so may be, in the order tried: beside the program, in the installed layout relative to it,
// in the build tree the program was built in, in the installed library folder.
std::vector<std::string> libraryCandidates();

// Where libreadout-scan.so may be, in the same order.
std::vector<std::string> scanLibraryCandidates();

// Where libreadout-reader.so may be, in the same order.
std::vector<std::string> readerLibraryCandidates();

// Where the default models (the glyph network, the row recogniser) may be, in the order tried: the installed data
// folder relative to the program, the source tree's models/.
std::vector<std::string> defaultNetworkFolders();

}  // namespace readout::host
