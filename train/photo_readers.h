#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "decode_colour.h"
#include "learned_models.h"
#include "rows/real_rows.h"

namespace readout::train {

// One learned reader of a model folder for each of threads workers (a network serves one thread at a time);
// throws with the reason when the folder cannot be opened.
std::vector<std::unique_ptr<reader::LearnedModels>> openReaders(const std::string& modelFolder, int threads);

// A photo file decoded as the reader library decodes its caller's bytes; empty when it cannot be read or decoded.
reader::ColourImage decodePhoto(const std::string& path);

// Reads every field's photo on threads workers, each with a reader of its own: work gets the field's index, its
// photo decoded and the worker's reader. Photos that cannot be read or decoded are left out.
void readEachPhoto(const std::vector<RealField>& fields, const std::string& modelFolder, int threads,
                   const std::function<void(size_t index, const reader::ColourImage& photo,
                                            reader::LearnedModels& reader)>& work);

}  // namespace readout::train
