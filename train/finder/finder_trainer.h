#pragma once

#include <ostream>
#include <string>

#include "rows/real_photo_set.h"
#include "train_finder.h"

namespace readout::train {

struct FinderTrainerOptions {
    int renderedFronts = 12000;  // rendered anew for every epoch
    int realExamples = 6000;     // cut anew for every epoch from the real photos, when there are any
    RealPhotoOptions real;       // the real photos, their harvested rows and a source held out
    int validationFronts = 300;  // rendered, and every held-out real photo
    int threads = 2;
    FinderOptions training;
    std::string output = "models";  // the model folder the finder's files are written to
};

// Renders device fronts and changes real photos for every epoch, trains the finder on them, checks that OpenCV
// computes the export as libtorch did, and writes it into the model folder. The real photos are split by the
// photo they were taken from, as the recogniser's are. Returns false when the export check fails (nothing is
// written).
bool runFinderTrainer(const FinderTrainerOptions& options, std::ostream& log);

}  // namespace readout::train
