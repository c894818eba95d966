#pragma once

#include <memory>
#include <string>
#include <vector>

#include "decode_colour.h"
#include "learned_models.h"

namespace readout::train {

// One learned reader of a model folder for each of threads workers (a network serves one thread at a time);
// throws with the reason when the folder cannot be opened.
std::vector<std::unique_ptr<reader::LearnedModels>> openReaders(const std::string& modelFolder, int threads);

// A photo file decoded as the reader library decodes its caller's bytes; empty when it cannot be read or decoded.
reader::ColourImage decodePhoto(const std::string& path);

}  // namespace readout::train
