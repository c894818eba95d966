#pragma once

#include <set>
#include <string>

namespace readout::testing {

// The names a shared library exports (its defined dynamic symbols, as nm -D lists them); throws when nm fails.
std::set<std::string> exportedSymbols(const std::string& libraryPath);

}  // namespace readout::testing
