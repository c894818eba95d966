#pragma once

#include <vector>

#include "reading_scorer.h"
#include "scorer_examples.h"

namespace readout::train {

// Logistic regression of rightness on the features of the examples given (by index), by Newton's method on the
// features standardised, with an L2 penalty of l2 on the standardised weights; the result weighs raw features.
constexpr double scorerL2 = 1.0;
reader::ReadingScorer fitScorer(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which,
                                double l2 = scorerL2);

// The best reading of each photo by a scorer (the most confident of its examples), with that confidence:
// what the reader returns first. Photos without a reading are left out.
struct TopReading {
    size_t photo = 0;
    float confidence = 0;
    bool right = false;
};
std::vector<TopReading> topReadings(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which,
                                    const reader::ReadingScorer& scorer);

// The hand-set rules' best reading of each photo, for comparison: the example with the highest rules feature, at
// the rules' confidence.
std::vector<TopReading> topReadingsByRules(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which);

// The same, each example as sure as confidences (one per example) says: out-of-fold scores, say.
std::vector<TopReading> topReadingsBy(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which,
                                      const std::vector<float>& confidences);

// Confidences mapped by 1 / (1 + exp(-(a z + b))), z their logit, with a and b fitted on the top readings given.
struct Calibration {
    double a = 1, b = 0;
};
Calibration calibrationOf(const std::vector<TopReading>& tops);
float calibratedConfidence(const Calibration& calibration, float confidence);

// The scorer with the calibration folded into its weights: the same logistic form, so the reader applies it as any
// scorer.
reader::ReadingScorer calibrated(const reader::ReadingScorer& scorer, const Calibration& calibration);

// The scorer a trainer writes: fitted on the examples given (an index given twice weighs twice), then calibrated
// on the best reading of each photo as scored out of fold (by scorers fitted without the photo's fold, its number
// modulo folds); with those out-of-fold best readings and the calibration, for reports.
struct FoldedScorer {
    reader::ReadingScorer scorer;
    std::vector<TopReading> outOfFoldTops;
    Calibration calibration;
};
FoldedScorer foldedScorer(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which, int folds);

}  // namespace readout::train
