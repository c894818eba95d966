#pragma once

#include <string>
#include <vector>

#include "fine_tune.h"

namespace readout::train {

// A label that no reading of its photo matches, once adapted: more likely a wrong label than a misread.
struct DoubtfulLabel {
    std::string path, expected, read;
};

// What an adaptation did and what it gained, for the console and for the model folder's card.
struct AdaptReport {
    std::string labels, start, real, holdOut, when;  // when: UTC, ISO 8601
    uint64_t seed = 0;
    int threads = 0;
    AdaptRecipe recipe;
    int listed = 0, usable = 0, undecodable = 0, skipped = 0;
    int crops = 0, harvested = 0;  // placed as their own row, through their label
    int folds = 0;
    int startRight = 0, adaptedRight = 0;  // of usable, the adapted figure out of fold
    int validationPhotos = 0, validationBefore = 0, validationAfter = 0;
    std::vector<DoubtfulLabel> doubtful;
    double seconds = 0;
};

// "17 of 20 (85.0 %)"
std::string countAndShare(int right, int of);

// The figures as the command prints them at its end.
std::string reportLines(const AdaptReport& report);

// The adapted model folder's README.md.
std::string modelCard(const AdaptReport& report);

}  // namespace readout::train
