/*
 * Judges outcomes against their labels and joins the results into one text report.
 * evaluationReport passes each outcome through refuseUnsure, compares it with its label and adds
 * the result to the overall tally and, if the labels file has sources, to that of its source. The
 * coverage, reliability and timing parts are given the outcomes as they came in, not the copies
 * after refusal. share formats the counts here and in the coverage table, so both line up the same
 * way.
 */
#include "cli/evaluation.h"

#include <algorithm>
#include <cstdio>

#include "cli/coverage.h"
#include "host/refuse_unsure.h"
#include "cli/reliability.h"
#include "labels/reading_match.h"

namespace readout::cli {

namespace {

using labels::Label;
using labels::LabelMode;
using labels::LabelsFile;

constexpr const char* overallName = "overall";

struct Tally {
    std::string source;
    size_t images = 0;
    size_t right = 0;
    size_t digitsRight = 0;
};

// Finds the source's tally or appends an empty one, so the table lists sources in the order they
// first appear. The reference points into the vector: a later call that appends can move the
// tallies and leave it dangling.
Tally& tallyOf(std::vector<Tally>& tallies, const std::string& source) {
    for (Tally& tally : tallies) {
        if (tally.source == source) return tally;
    }
    tallies.push_back({source});
    return tallies.back();
}

std::string describeMismatch(const Label& label, const host::Outcome& outcome) {
    std::string line = "  " + label.path + ": expected " + label.expected;
    if (label.mode != LabelMode::exact) line += " (" + labels::modeName(label.mode) + ")";
    if (outcome.status == host::Status::badInput) return line + ", not read: " + outcome.message + "\n";
    return line + ", read " + (outcome.text.empty() ? "nothing" : outcome.text) + "\n";
}

std::string accuracyTable(const std::vector<Tally>& tallies) {
    // Starting from the 7 letters of "overall" keeps width - 6 below positive. The heading's 8
    // letters plus width - 6 spaces equal the two spaces plus width of a row, so the columns meet.
    size_t width = std::string(overallName).size();
    for (const Tally& tally : tallies) width = std::max(width, tally.source.size());
    char line[512];
    std::snprintf(line, sizeof line, "accuracy%*s %6s %12s %12s\n", static_cast<int>(width - 6), "", "images",
                  "exact", "digits only");
    std::string table = line;
    for (const Tally& tally : tallies) {
        std::snprintf(line, sizeof line, "  %-*s %6zu %s %s\n", static_cast<int>(width), tally.source.c_str(),
                      tally.images, share(tally.right, tally.images).c_str(),
                      share(tally.digitsRight, tally.images).c_str());
        table += line;
    }
    return table;
}

std::string timingLine(const LabelsFile& file, const std::vector<host::Outcome>& outcomes) {
    std::vector<double> times;
    size_t slowest = 0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].status == host::Status::badInput) continue;
        // slowest indexes outcomes, not times, because times leaves out images not read. The test
        // for empty times makes the first image read the starting point, even when outcomes[0] was
        // not read.
        if (times.empty() || outcomes[i].milliseconds > outcomes[slowest].milliseconds) slowest = i;
        times.push_back(outcomes[i].milliseconds);
    }
    if (times.empty()) return "time per image: no image was read\n";
    char line[256];
    std::snprintf(line, sizeof line, "time per image: median %.1f ms, 90th percentile %.1f ms, slowest %.1f ms (",
                  percentile(times, 0.5), percentile(times, 0.9), outcomes[slowest].milliseconds);
    return line + file.labels[slowest].path + ")\n";
}

}  // namespace

// The format gives 5 + 1 + 5 + 1 = 12 characters, which the "%12s" headings of accuracyTable rely
// on. No images gives 0.0% instead of a division by zero.
std::string share(size_t right, size_t images) {
    char text[48];
    std::snprintf(text, sizeof text, "%5zu %5.1f%%", right, images == 0 ? 0.0 : 100.0 * right / images);
    return text;
}

// Takes the values by copy because it sorts them; the caller's order stays. For 10, 20, 30, 40 and
// 0.9 the position is 2.7, so the result is 30 + 0.7 * 10 = 37. The fraction must lie in 0 to 1.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double position = fraction * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(position);
    // A single value, or a fraction of 1, lands on the last element, which has no neighbour above
    // to interpolate with.
    if (below + 1 >= values.size()) return values.back();
    const double weight = position - static_cast<double>(below);
    return values[below] + weight * (values[below + 1] - values[below]);
}

std::string evaluationReport(const LabelsFile& file, const std::vector<host::Outcome>& outcomes,
                             const EvaluationRules& rules) {
    std::vector<Tally> tallies;
    Tally overall{overallName};
    std::string mismatches;
    size_t mismatchCount = 0;
    for (size_t i = 0; i < file.labels.size(); ++i) {
        const Label& label = file.labels[i];
        const host::Outcome outcome = host::refuseUnsure(outcomes[i], rules.minConfidence);
        const bool read = outcome.status != host::Status::badInput;
        // An image not read counts as wrong in both columns, and its text is not compared.
        const bool right = read && labels::matchesLabel(outcome.text, label.expected, label.mode);
        const bool digitsRight = read && labels::matchesWithoutPoint(outcome.text, label.expected, label.mode);
        // The pointer into tallies stays valid through this loop, as the vector does not grow
        // again before the next image.
        for (Tally* tally : {&overall, file.hasSource ? &tallyOf(tallies, label.source) : nullptr}) {
            if (!tally) continue;
            ++tally->images;
            tally->right += right;
            tally->digitsRight += digitsRight;
        }
        if (!right) {
            mismatches += describeMismatch(label, outcome);
            ++mismatchCount;
        }
    }
    // Kept apart until now, the overall tally becomes the table's last row and does not mix with a
    // source that happens to be named "overall".
    tallies.push_back(overall);
    return "mismatches: " + std::to_string(mismatchCount) + " of " + std::to_string(file.labels.size()) + "\n" +
           mismatches + accuracyTable(tallies) +
           (rules.coverage ? coverageReport(file, outcomes) + reliabilityReport(file, outcomes) : "") +
           timingLine(file, outcomes);
}

}  // namespace readout::cli
