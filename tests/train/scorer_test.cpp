// Fitting the reading scorer: it ranks a photo's right reading first where a feature tells, and its calibration
// makes the best readings' confidence the share of them that is right.
#include "fit_scorer.h"

#include <cmath>

#include <gtest/gtest.h>

#include "random_source.h"

namespace readout::train {
namespace {

// Photos of three readings each: the right one (one photo in four has none) has a higher "recogniser" feature on
// average; every other feature is noise.
std::vector<ScorerExample> drawnExamples(int photos, uint64_t seed) {
    RandomSource random(seed);
    std::vector<ScorerExample> examples;
    for (int p = 0; p < photos; ++p) {
        const bool hasRight = random.chance(0.75);
        for (int r = 0; r < 3; ++r) {
            ScorerExample e;
            e.photo = static_cast<size_t>(p);
            e.right = hasRight && r == 0;
            for (float& f : e.features) f = static_cast<float>(random.gaussian(1.0));
            e.features[1] += e.right ? 2.0f : 0.0f;
            examples.push_back(e);
        }
    }
    return examples;
}

std::vector<size_t> every(const std::vector<ScorerExample>& examples) {
    std::vector<size_t> all(examples.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
}

TEST(FitScorer, LearnsWhichFeatureTellsAndRanksTheRightReadingFirst) {
    const std::vector<ScorerExample> examples = drawnExamples(400, 3);
    const reader::ReadingScorer scorer = fitScorer(examples, every(examples));
    ASSERT_EQ(scorer.weights.size(), reader::readingFeatureNames.size());
    for (size_t j = 0; j < scorer.weights.size(); ++j) {
        if (j != 1) {
            EXPECT_LT(std::abs(scorer.weights[j]), 0.5 * scorer.weights[1]) << reader::readingFeatureNames[j];
        }
    }
    const std::vector<ScorerExample> fresh = drawnExamples(400, 4);
    int right = 0, rightByNoise = 0;
    for (const TopReading& t : topReadings(fresh, every(fresh), scorer)) right += t.right;
    for (const TopReading& t : topReadingsByRules(fresh, every(fresh))) rightByNoise += t.right;
    EXPECT_GT(right, 240) << "of about 300 photos with a right reading";
    EXPECT_LT(rightByNoise, 150) << "the rules feature is noise here";
}

TEST(Calibrated, MakesTheBestReadingsAsSureAsTheyAreRight) {
    const std::vector<ScorerExample> examples = drawnExamples(2000, 5);
    reader::ReadingScorer overSure = fitScorer(examples, every(examples));
    for (float& w : overSure.weights) w *= 3.0f;  // three times too steep
    const auto meanGap = [&](const reader::ReadingScorer& scorer) {
        double confidence = 0, right = 0;
        const std::vector<TopReading> tops = topReadings(examples, every(examples), scorer);
        for (const TopReading& t : tops) {
            confidence += t.confidence;
            right += t.right;
        }
        return std::abs(confidence - right) / tops.size();
    };
    const reader::ReadingScorer fixed =
        calibrated(overSure, calibrationOf(topReadings(examples, every(examples), overSure)));
    EXPECT_LT(meanGap(fixed), 0.02);
    EXPECT_LT(meanGap(fixed), meanGap(overSure));
    EXPECT_NEAR(fixed.weights[1] / overSure.weights[1], fixed.weights[2] / overSure.weights[2], 1e-3)
        << "one factor on every weight: the ranking stays";
}

}  // namespace
}  // namespace readout::train
