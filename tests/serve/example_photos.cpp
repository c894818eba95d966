/*
 * Finds and reads the example photos in the folder READOUT_EXAMPLES names; a file that cannot be
 * opened reads as empty.
 */
#include "example_photos.h"

#include <fstream>
#include <iterator>

namespace readout::testing {

std::string examplePath(const std::string& name) { return std::string(READOUT_EXAMPLES) + "/" + name; }

std::string exampleBytes(const std::string& name) {
    std::ifstream file(examplePath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace readout::testing
