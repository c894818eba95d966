#pragma once

#include <string>
#include <vector>

#include "host/outcome.h"
#include "labels/labels_file.h"

namespace readout::cli {

// "right of images" as a count and a percentage, 12 characters wide.
std::string share(size_t right, size_t images);

// The value below which the given fraction of the values lie, interpolated between neighbours (0.5: the median).
double percentile(std::vector<double> values, double fraction);

// How the outcomes are judged: the readings refused as less sure than minConfidence, and whether the accuracy at
// coverage is reported (for an engine that measures its readings).
struct EvaluationRules {
    float minConfidence = 0.0f;
    bool coverage = false;
};

// The report of an evaluation: every mismatch, the accuracy as labelled and digits only for each source and
// overall, the accuracy at coverage when the rules ask for it (of the readings before any refusal), and the
// median, 90th percentile and slowest time per image. outcomes[i] belongs to labels[i].
std::string evaluationReport(const labels::LabelsFile& file, const std::vector<host::Outcome>& outcomes,
                             const EvaluationRules& rules = {});

}  // namespace readout::cli
