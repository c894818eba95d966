#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace readout::train {

// Renders count held-out scenes and prints per kind of scene: how many the network (PREFIX.prototxt and
// PREFIX.caffemodel) reads exactly, how many a network that knew every label would read (the ceiling the other
// stages leave), and how many of those the network reads. Returns the share read exactly.
double evaluateScenes(int count, uint64_t seed, const std::string& modelPrefix, int threads, std::ostream& out);

}  // namespace readout::train
