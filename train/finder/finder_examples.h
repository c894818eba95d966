#pragma once

#include <opencv2/core.hpp>

#include "finder_targets.h"
#include "fronts/finder_sample.h"
#include "random_source.h"

namespace readout::train {

// What the finder trains on: a square cut of its input and the targets of the cut's cells.
constexpr int exampleSide = 320;  // finder pixels, a multiple of the stride

struct FinderExample {
    cv::Mat input;  // CV_32F, exampleSide x exampleSide, standardised as finderInput does
    FinderTargets targets;
};

// The sample as the finder would see it, changed a little (turned, scaled about the finder's size, its light
// and sharpness changed), standardised over the whole photo, then cut square: most often around one of its rows.
FinderExample finderExample(const FinderSample& sample, RandomSource& random);

// The whole sample as the finder sees it, unchanged, with its rows in the finder's pixels.
struct FinderView {
    cv::Mat input;
    std::vector<RowQuad> rows;
    double scale = 1.0;
};
FinderView finderView(const FinderSample& sample);

}  // namespace readout::train
