/*
 * Shows how accuracy changes when only the surest images are answered. coverageReport reduces each
 * outcome to an Answer, sorts the answers by falling confidence and has coverageLine walk that
 * list from the front for each coverage. The walk stops at the first answer below the threshold,
 * so it is right only for a list sorted this way.
 */
#include "cli/coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/evaluation.h"
#include "labels/reading_match.h"

namespace readout::cli {

namespace {

constexpr int coverages[] = {100, 95, 90, 80, 50};  // percent of the images answered
constexpr double thresholdSteps = 1e4;              // the threshold is shown rounded down to a step of 1 / this

struct Answer {
    float confidence = 0.0f;
    bool right = false;
    bool digitsRight = false;
};

Answer answerOf(const labels::Label& label, const host::Outcome& outcome) {
    Answer answer;
    // An image not read keeps confidence 0 and counts as wrong; it still belongs to the total the
    // coverage is taken of.
    if (outcome.status == host::Status::badInput) return answer;
    answer.confidence = measuredConfidence(outcome).value_or(0.0f);
    answer.right = labels::matchesLabel(outcome.text, label.expected, label.mode);
    answer.digitsRight = labels::matchesWithoutPoint(outcome.text, label.expected, label.mode);
    return answer;
}

// How many of count images are answered at the coverage: at least that share, rounded up.
size_t answeredCount(size_t count, int coverage) {
    // Of 7 images, 50 % is 3.5 and gives 4.
    return static_cast<size_t>(std::ceil(static_cast<double>(count) * coverage / 100.0));
}

std::string coverageLine(const std::vector<Answer>& sorted, int coverage) {
    // At least one image is wanted, so that wanted - 1 is a valid index. The list itself must not
    // be empty, which coverageReport makes sure of.
    const size_t wanted = std::max<size_t>(1, answeredCount(sorted.size(), coverage));
    const float threshold = sorted[wanted - 1].confidence;
    size_t answered = 0, right = 0, digitsRight = 0;
    // Images tied at the threshold are counted together, so more than the wanted number can be
    // answered. With confidences 0.9, 0.8, 0.8 and 0.3 at 50 %, two are wanted, the threshold is
    // 0.8 and three are answered.
    for (const Answer& answer : sorted) {
        if (answer.confidence < threshold) break;
        ++answered;
        right += answer.right;
        digitsRight += answer.digitsRight;
    }
    char line[160];
    // Rounding down keeps the printed threshold usable as a limit: 0.98766 is shown as 0.9876,
    // which that image still reaches, while 0.9877 would shut it out.
    std::snprintf(line, sizeof line, "  %7d%% %6zu %10.4f %s %s\n", coverage, answered,
                  std::floor(threshold * thresholdSteps) / thresholdSteps, share(right, answered).c_str(),
                  share(digitsRight, answered).c_str());
    return line;
}

}  // namespace

std::optional<float> measuredConfidence(const host::Outcome& outcome) {
    if (outcome.status == host::Status::badInput || outcome.readings.empty() || !outcome.readings.front().measured) {
        return std::nullopt;
    }
    return outcome.readings.front().confidence;
}

std::string coverageReport(const labels::LabelsFile& file, const std::vector<host::Outcome>& outcomes) {
    if (file.labels.empty()) return "";
    std::vector<Answer> sorted;
    for (size_t i = 0; i < file.labels.size(); ++i) sorted.push_back(answerOf(file.labels[i], outcomes[i]));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Answer& a, const Answer& b) { return a.confidence > b.confidence; });
    std::string report = "coverage   images  threshold        exact  digits only\n";
    for (const int coverage : coverages) report += coverageLine(sorted, coverage);
    return report;
}

}  // namespace readout::cli
