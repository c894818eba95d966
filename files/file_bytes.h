#pragma once

#include <string>
#include <vector>

namespace readout::files {

// The whole content of a file; on failure false, with error saying why ("no such file", ...).
bool readFileBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error);

// Everything on standard input.
bool readStandardInput(std::vector<unsigned char>& bytes, std::string& error);

}  // namespace readout::files
