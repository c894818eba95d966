#pragma once

#include <string>
#include <vector>

#include "cli/explain.h"
#include "cli/inputs.h"
#include "cli/library.h"
#include "cli/network_files.h"
#include "cli/outcome.h"

namespace readout::cli {

// What a process needs to read images: the library with its network loaded and, for --explain, the drawing.
struct Reader {
    Library library;
    bool explaining = false;
    Explainer explainer;
};

// Loads libreadout.so and the network into this process, and libreadout-scan.so to read through when trying
// harder; returns why it could not, or "".
std::string startReader(const NetworkFiles& network, const std::string& explainFolder, bool tryHarder,
                        Reader& reader);

// Reads one input: its bytes (stdinBytes for "-"), the library's answer and the time it took, and the drawing
// when explaining (into explainName).
Outcome readInput(Reader& reader, const Input& input, const std::vector<unsigned char>& stdinBytes,
                  const std::string& explainName);

}  // namespace readout::cli
