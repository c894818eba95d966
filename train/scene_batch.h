#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "scene.h"

namespace readout::train {

// Scene streams: the same seed renders different scenes for training and for held-out evaluation.
enum class SceneStream : uint64_t { training = 1, heldOut = 2, examples = 3 };

// Renders scene i of a stream; the examples are clean scenes.
Scene streamScene(uint64_t seed, SceneStream stream, int index);

// Runs work(index, worker) for indices first..first+count-1 on the given number of threads; worker is the
// thread's number, for per-thread state. Results must be stored by index so that they do not depend on threads.
void forEachIndex(int first, int count, int threads, const std::function<void(int index, int worker)>& work);

}  // namespace readout::train
