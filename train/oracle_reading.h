#pragma once

#include <string>

#include "scene.h"

namespace readout::train {

// What recognition would read in a scene with a network that knew every label: candidates are accepted, split
// pieces voted and glyphs classified by their overlap with the rendered characters (where the overlap cannot
// decide, by the character the box holds most of). It tells what the stages before and around the network let through: no network can do better
// than this on the scene.
std::string oracleReading(const Scene& scene);

}  // namespace readout::train
