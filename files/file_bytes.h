#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace readout::files {

// The whole content of a file; on failure false, with error saying why ("no such file", ...). More than
// mostBytes is not read: the file is "too large". A file that is no regular file (a pipe, a device) is read
// until its end or past mostBytes; opening it does not wait for a writer.
bool readFileBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error,
                   size_t mostBytes = SIZE_MAX);

// Everything on standard input, as for a file that is no regular file.
bool readStandardInput(std::vector<unsigned char>& bytes, std::string& error, size_t mostBytes = SIZE_MAX);

}  // namespace readout::files
