#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "rows/real_photo_set.h"

namespace readout::train {

// What adapting mixes with the user's photos so that the other devices are not forgotten, from a folder of real
// photos (real-train): a sample of its training part, perSource photos of each source at most (drawn by the
// seed), those labelled without boxes placed through their labels by the starting models; and the main field of
// every photo of its validation part (heldOut), to fit the scorer on and to measure with. A source held out is
// left out of both. Empty when the folder is "".
struct MixPhotos {
    RealPhotoSet training;              // its training fields, their grey images and digit boxes
    std::vector<RealField> validation;  // read whole, from their files
};

constexpr int mixPhotosPerSource = 40;
MixPhotos loadMixPhotos(const RealPhotoOptions& real, const std::string& startModels, int perSource, uint64_t seed,
                        int threads, std::ostream& log);

}  // namespace readout::train
