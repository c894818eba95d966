#pragma once

#include <string>
#include <vector>

#include "reading_features.h"

namespace readout::reader {

// The chance that a reading is right, from its features: 1 / (1 + exp(-(bias + weights . features))), a logistic
// model trained and calibrated on labelled photos. No weights: the model folder has none, and the hand-set
// confidence stands.
struct ReadingScorer {
    std::vector<float> weights;  // one per feature, in readingFeatureNames' order
    float bias = 0;
};

constexpr const char* scorerFileName = "reading-scorer.txt";

// The scorer's file: a comment line, then "bias" and each feature's name in order, each with its weight after a
// tab.
std::string scorerText(const ReadingScorer& scorer);

// Reads folder's scorer file into scorer when there is one (when there is none, scorer is left without weights);
// false with a message naming the file and the line when it cannot be read or is not a scorer of these features.
bool loadReadingScorer(const std::string& folder, ReadingScorer& scorer, std::string& error);

float scoredConfidence(const ReadingScorer& scorer, const ReadingFeatures& features);

}  // namespace readout::reader
