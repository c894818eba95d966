/*
 * Prints two tables about labelled samples: how many there are per class and source, and how a
 * network reads them. Both first tally into a fixed array indexed by label, then print it row by
 * row. Labels must therefore be valid class indices.
 */
#include "report.h"

#include <array>
#include <iomanip>

#include "classify/classify_image.h"
#include "export_check.h"

namespace readout::train {

namespace {

constexpr int sourceCount = static_cast<int>(SampleSource::sourceCount);

// The position in this list is the class index, so the order must follow the sample labels.
const char* className(int c) {
    static const char* names[classCount] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "none"};
    return names[c];
}

}  // namespace

void printCounts(const std::vector<Sample>& samples, std::ostream& out) {
    // The extra last row and column hold the totals, which is why each sample raises four cells.
    std::array<std::array<long, sourceCount + 1>, classCount + 1> counts{};
    for (const Sample& s : samples) {
        const int source = static_cast<int>(s.source);
        ++counts[s.label][source];
        ++counts[s.label][sourceCount];
        ++counts[classCount][source];
        ++counts[classCount][sourceCount];
    }
    out << std::setw(6) << "class";
    for (int s = 0; s < sourceCount; ++s) out << std::setw(11) << sourceName(static_cast<SampleSource>(s));
    out << std::setw(11) << "all" << "\n";
    for (int c = 0; c <= classCount; ++c) {
        out << std::setw(6) << (c < classCount ? className(c) : "all");
        for (int s = 0; s <= sourceCount; ++s) out << std::setw(11) << counts[c][s];
        out << "\n";
    }
}

double printValidation(const std::vector<Sample>& samples, cv::dnn::Net& net, std::ostream& out) {
    std::array<std::array<long, classCount>, classCount> confusion{};
    long right = 0;
    for (const Sample& s : samples) {
        const int read = classifyImage(imageOf(s), net).classIndex;
        // An index past the last class is counted in the last column. The comparison below uses
        // the unclamped index, so such a reading never counts as right.
        ++confusion[s.label][std::min(read, classCount - 1)];
        if (read == s.label) ++right;
    }
    out << "confusion (rows: true class, columns: class read)\n" << std::setw(6) << "";
    for (int c = 0; c < classCount; ++c) out << std::setw(7) << className(c);
    out << std::setw(10) << "accuracy\n";
    for (int t = 0; t < classCount; ++t) {
        long total = 0;
        out << std::setw(6) << className(t);
        for (int c = 0; c < classCount; ++c) {
            out << std::setw(7) << confusion[t][c];
            total += confusion[t][c];
        }
        // A class without samples shows 0.0000 instead of dividing by zero.
        out << std::setw(9) << std::fixed << std::setprecision(4)
            << (total ? static_cast<double>(confusion[t][t]) / total : 0.0) << "\n";
    }
    const double overall = samples.empty() ? 0.0 : static_cast<double>(right) / samples.size();
    out << "validation accuracy " << std::fixed << std::setprecision(4) << overall << " on " << samples.size()
        << " images\n";
    return overall;
}

}  // namespace readout::train
