#pragma once

#include <ostream>
#include <string>

#include "rows/real_photo_set.h"
#include "train_recogniser.h"

namespace readout::train {

struct RecogniserTrainerOptions {
    int renderedRows = 30000;  // rendered anew for every epoch
    int realRows = 10000;      // cut anew for every epoch from the real photos' fields, when there are any
    RealPhotoOptions real;     // the real photos, their harvested rows and a source held out
    bool onlyLabelledPoints = false;  // train on the real rows whose labels name their points only
    int validationRows = 1500; // rendered, and as many real ones as the held-out photos give
    int threads = 2;
    RecogniserOptions training;
    std::string output = "models";  // the model folder the recogniser's files are written to
};

// Renders rows and cuts real ones for every epoch, trains the recogniser on them, checks that OpenCV reads the
// export as libtorch computed it, and writes it into the model folder. The real photos are split by the photo
// they were taken from: one in ten only validates, as does a source held out. Returns false when the export check fails (nothing is written).
bool runRecogniserTrainer(const RecogniserTrainerOptions& options, std::ostream& log);

}  // namespace readout::train
