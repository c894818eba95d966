#pragma once

#include <cstdint>

#include "scene.h"

namespace readout::train {

// How much of the world around the display a scene shows.
enum class Framing { tight, panel, wholeScene, any };

// Renders one labelled scene; the same seed always gives the same scene. A clean scene has clear contrast and
// milder light, blur, noise and compression.
Scene renderScene(uint64_t seed, Framing framing = Framing::any, bool clean = false);

}  // namespace readout::train
