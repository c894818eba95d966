#pragma once

#include <string>

namespace readout::testing {

// A photo of examples/: its path, and its bytes.
std::string examplePath(const std::string& name);
std::string exampleBytes(const std::string& name);

}  // namespace readout::testing
