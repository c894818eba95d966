/*
 * Measures the recognition chain on labelled images. The rows wanted are read in parallel into
 * slots by row index, then tallied in one thread per source and in total, so the printed order
 * does not depend on which worker finished first. A labels file that cannot be loaded throws; an
 * image that cannot be decoded counts as an empty reading.
 */
#include "evaluate_labels.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <map>
#include <stdexcept>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "api/recognize_image.h"
#include "labels/labels_file.h"
#include "labels/reading_match.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

using labels::Label;

// Sums over the images of one source, or of all; shares and averages are worked out only when
// printed.
struct Tally {
    int images = 0;
    int exact = 0;
    int digits = 0;
    int inMode = 0;
    double seconds = 0.0;
};

// The labels of the named sources, comma-separated; all of them when there are no names.
std::vector<Label> labelsOf(const labels::LabelsFile& file, const std::string& sources) {
    std::vector<Label> wanted;
    for (const Label& label : file.labels) {
        // Commas around both sides make whole names match: "lab" does not pick up "lab2", as
        // ",lab2," does not contain ",lab,". Spaces are not trimmed, so "a, b" looks for a source
        // named " b".
        if (sources.empty() || ("," + sources + ",").find("," + label.source + ",") != std::string::npos) {
            wanted.push_back(label);
        }
    }
    return wanted;
}

void printRow(std::ostream& out, const std::string& name, const Tally& t) {
    // With no images the shares print as 0 instead of dividing by zero.
    auto share = [&](int n) { return t.images ? 100.0 * n / t.images : 0.0; };
    out << std::left << std::setw(28) << name << std::right << std::setw(7) << t.images << std::fixed
        << std::setprecision(1) << std::setw(9) << share(t.exact) << std::setw(9) << share(t.digits)
        << std::setw(9) << share(t.inMode) << std::setw(9) << 1000.0 * t.seconds / std::max(1, t.images) << "\n";
}

}  // namespace

double evaluateLabels(const std::string& labelsPath, const std::string& sources, const std::string& modelPrefix,
                      int threads, std::ostream& out, bool listFailures) {
    labels::LabelsFile file;
    std::string error;
    if (!labels::loadLabels(labelsPath, file, error)) throw std::runtime_error(error);
    const std::vector<Label> rows = labelsOf(file, sources);

    std::vector<cv::dnn::Net> nets;
    // Running a network changes its internal state, so each worker has its own, chosen below by
    // the worker index.
    for (int w = 0; w < threads; ++w) {
        nets.push_back(cv::dnn::readNetFromCaffe(modelPrefix + ".prototxt", modelPrefix + ".caffemodel"));
    }
    std::vector<std::string> readings(rows.size());
    std::vector<double> seconds(rows.size());
    forEachIndex(0, static_cast<int>(rows.size()), threads, [&](int i, int worker) {
        cv::Mat image = cv::imread(labels::imagePathOf(file, rows[i]), cv::IMREAD_GRAYSCALE);
        // The clock starts after decoding, so file reading is not in the figure.
        const auto start = std::chrono::steady_clock::now();
        if (!image.empty()) readings[i] = recognizeImage(image, nets[worker]);
        seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });

    std::map<std::string, Tally> bySource;
    Tally all;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Label& label = rows[i];
        // A whole-litres label is a rounded amount: its match is its exact and its digits-only figure alike.
        const bool exact = labels::matchesWithPoint(readings[i], label.expected, label.mode);
        const bool digits = labels::matchesWithoutPoint(readings[i], label.expected, label.mode);
        const bool inMode = labels::matchesLabel(readings[i], label.expected, label.mode);
        // Indexing the map creates a source's tally on its first row; each row then counts once
        // there and once in the total.
        for (Tally* t : {&bySource[label.source], &all}) {
            ++t->images;
            t->exact += exact;
            t->digits += digits;
            t->inMode += inMode;
            // Time per image, not elapsed time: two images of 40 and 60 ms read side by side on
            // two threads still average 50 ms/img.
            t->seconds += seconds[i];
        }
        if (listFailures && !inMode) {
            out << "miss\t" << label.path << "\texpected " << label.expected << "\tread " << readings[i] << "\n";
        }
    }
    out << std::left << std::setw(28) << "source" << std::right << std::setw(7) << "images" << std::setw(9)
        << "exact%" << std::setw(9) << "digits%" << std::setw(9) << "mode%" << std::setw(9) << "ms/img" << "\n";
    for (const auto& [source, tally] : bySource) printRow(out, source, tally);
    printRow(out, "all", all);
    // A fraction, not a percentage: 3 of 4 right gives 0.75, and no rows at all give 0.
    return all.images ? static_cast<double>(all.inMode) / all.images : 0.0;
}

}  // namespace readout::train
