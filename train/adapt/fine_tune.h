#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "mix_photos.h"
#include "rows/real_photo_set.h"

namespace readout::train {

// How adapting trains on from the starting models: the row recogniser for a few short epochs at a low rate, the
// user's rows mixed with real-train's and rendered ones as many again; the reading scorer refitted. The row finder
// is kept: trained on a user's 20 photos it found no more of their rows and read real-train's other devices worse.
struct AdaptRecipe {
    int recogniserEpochs = 3;
    int userRows = 800, realRows = 800, renderedRows = 800;  // per epoch
    double recogniserRate = 5e-4;
    int warmUpSteps = 20;
    int userScorerWeight = 4;  // each reading of a user's photo counts as this many in the scorer's fit
};

// The training steps of one fine-tune, for a progress line.
long fineTuneSteps(const AdaptRecipe& recipe);

// Trains the row recogniser of startFolder on from where it is (startingRecogniser) on the rows of the user's placed
// photos (user.training) mixed with the mix's and rendered ones, checks that OpenCV reads the export as libtorch
// computed it and writes it into folder beside the start's row finder, then fits the reading scorer there on the
// readings of userFields (every photo the user's training has, placed or not) and the mix's validation photos
// (fitAdaptedScorer). The same inputs, seed and threads give the same files. Throws when the export check fails.
void fineTune(const std::string& startFolder, const RealPhotoSet& user, const std::vector<RealField>& userFields,
              const MixPhotos& mix, const AdaptRecipe& recipe, uint64_t seed, int threads, const std::string& folder,
              const std::function<void()>& stepDone, std::ostream& log);

}  // namespace readout::train
