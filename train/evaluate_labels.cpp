#include "evaluate_labels.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "api/recognize_image.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

struct Tally {
    int images = 0;
    int exact = 0;
    int digits = 0;
    int inMode = 0;
    double seconds = 0.0;
};

std::string digitsOf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') out += c;
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) out.push_back(field);
    return out;
}

void printRow(std::ostream& out, const std::string& name, const Tally& t) {
    auto share = [&](int n) { return t.images ? 100.0 * n / t.images : 0.0; };
    out << std::left << std::setw(28) << name << std::right << std::setw(7) << t.images << std::fixed
        << std::setprecision(1) << std::setw(9) << share(t.exact) << std::setw(9) << share(t.digits)
        << std::setw(9) << share(t.inMode) << std::setw(9) << 1000.0 * t.seconds / std::max(1, t.images) << "\n";
}

}  // namespace

double evaluateLabels(const std::string& labelsPath, const std::string& sources, const std::string& modelPrefix,
                      int threads, std::ostream& out, bool listFailures) {
    std::ifstream file(labelsPath);
    if (!file) throw std::runtime_error("cannot read " + labelsPath);
    const std::filesystem::path folder = std::filesystem::path(labelsPath).parent_path();
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(file, line);  // the header
    while (std::getline(file, line)) {
        std::vector<std::string> f = fields(line);
        if (f.size() < 4) continue;
        const bool wanted = sources.empty() || ("," + sources + ",").find("," + f[3] + ",") != std::string::npos;
        if (wanted) rows.push_back(std::move(f));
    }

    std::vector<cv::dnn::Net> nets;
    for (int w = 0; w < threads; ++w) {
        nets.push_back(cv::dnn::readNetFromCaffe(modelPrefix + ".prototxt", modelPrefix + ".caffemodel"));
    }
    std::vector<std::string> readings(rows.size());
    std::vector<double> seconds(rows.size());
    forEachIndex(0, static_cast<int>(rows.size()), threads, [&](int i, int worker) {
        cv::Mat image = cv::imread((folder / rows[i][0]).string(), cv::IMREAD_GRAYSCALE);
        const auto start = std::chrono::steady_clock::now();
        if (!image.empty()) readings[i] = recognizeImage(image, nets[worker]);
        seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });

    std::map<std::string, Tally> bySource;
    Tally all;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& f = rows[i];
        const bool exact = readings[i] == f[1];
        const bool digits = digitsOf(readings[i]) == digitsOf(f[1]);
        const bool inMode = f[2] == "digits" ? digits : exact;
        for (Tally* t : {&bySource[f[3]], &all}) {
            ++t->images;
            t->exact += exact;
            t->digits += digits;
            t->inMode += inMode;
            t->seconds += seconds[i];
        }
        if (listFailures && !inMode) {
            out << "miss\t" << f[0] << "\texpected " << f[1] << "\tread " << readings[i] << "\n";
        }
    }
    out << std::left << std::setw(28) << "source" << std::right << std::setw(7) << "images" << std::setw(9)
        << "exact%" << std::setw(9) << "digits%" << std::setw(9) << "mode%" << std::setw(9) << "ms/img" << "\n";
    for (const auto& [source, tally] : bySource) printRow(out, source, tally);
    printRow(out, "all", all);
    return all.images ? static_cast<double>(all.inMode) / all.images : 0.0;
}

}  // namespace readout::train
