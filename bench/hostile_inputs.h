#pragma once

#include <functional>
#include <string>
#include <vector>

namespace readout::bench {

// One input of the reliability table: what it is, and how to write it as a file.
struct HostileInput {
    std::string kind;
    std::function<void(const std::string& path)> write;
};

// Decompression bombs and headers beyond the limits, damaged and odd files, thin images, textures that offer the
// recognition stages as much work as an image can, and two drawn displays for comparison.
std::vector<HostileInput> hostileInputs();

}  // namespace readout::bench
