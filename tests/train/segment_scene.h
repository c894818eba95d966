#pragma once

#include "scene.h"

namespace readout::train {

// Dark seven-segment digits "4.07" on a light ground, with their boxes: a scene whose labels are known.
Scene segmentScene();

}  // namespace readout::train
