#include "cli/reliability.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "cli/coverage.h"
#include "labels/reading_match.h"

namespace readout::cli {

namespace {

constexpr int binCount = 10;  // tenths of confidence

struct Bin {
    size_t readings = 0;
    double confidenceSum = 0.0;
    size_t right = 0;

    double meanConfidence() const { return confidenceSum / static_cast<double>(readings); }
    double shareRight() const { return static_cast<double>(right) / static_cast<double>(readings); }
};

// Multiplied in float, so that a confidence written as a tenth (0.7f lies a little below 0.7) begins its tenth.
int binOf(float confidence) {
    const int bin = static_cast<int>(confidence * static_cast<float>(binCount));
    return std::clamp(bin, 0, binCount - 1);
}

std::string binLine(int index, const Bin& bin) {
    char line[128];
    const double low = static_cast<double>(index) / binCount, high = static_cast<double>(index + 1) / binCount;
    if (bin.readings == 0) {
        std::snprintf(line, sizeof line, "  %.1f-%.1f%10zu%12s%8s\n", low, high, bin.readings, "-", "-");
    } else {
        std::snprintf(line, sizeof line, "  %.1f-%.1f%10zu%12.4f%8.4f\n", low, high, bin.readings,
                      bin.meanConfidence(), bin.shareRight());
    }
    return line;
}

std::string calibrationLine(const std::array<Bin, binCount>& bins) {
    size_t total = 0;
    for (const Bin& bin : bins) total += bin.readings;
    if (total == 0) return "calibration error -\n";
    double error = 0.0;
    for (const Bin& bin : bins) {
        if (bin.readings == 0) continue;
        error += static_cast<double>(bin.readings) / static_cast<double>(total) *
                 std::fabs(bin.meanConfidence() - bin.shareRight());
    }
    char line[64];
    std::snprintf(line, sizeof line, "calibration error %.4f\n", error);
    return line;
}

}  // namespace

std::string reliabilityReport(const labels::LabelsFile& file, const std::vector<host::Outcome>& outcomes) {
    std::array<Bin, binCount> bins{};
    for (size_t i = 0; i < file.labels.size(); ++i) {
        const std::optional<float> confidence = measuredConfidence(outcomes[i]);
        if (!confidence) continue;
        const labels::Label& label = file.labels[i];
        Bin& bin = bins[binOf(*confidence)];
        ++bin.readings;
        bin.confidenceSum += *confidence;
        bin.right += labels::matchesLabel(outcomes[i].text, label.expected, label.mode);
    }
    std::string report = "reliability  readings  confidence  right\n";
    for (int index = 0; index < binCount; ++index) report += binLine(index, bins[index]);
    return report + calibrationLine(bins);
}

}  // namespace readout::cli
