#pragma once

#include <cstdint>

#include "scene.h"

namespace readout::train {

// How much of the world around the display a scene shows.
enum class Framing { tight, panel, wholeScene, any };

// Renders one labelled scene; the same seed always gives the same scene.
Scene renderScene(uint64_t seed, Framing framing = Framing::any);

}  // namespace readout::train
