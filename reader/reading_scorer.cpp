/*
 * Writes, loads and applies the logistic model that turns a reading's features into a confidence.
 * scorerText and loadReadingScorer share one line order, the heading, the bias, then the features
 * as readingFeatureNames lists them, so changing that list makes older files fail to load. The
 * loader fills a local scorer and hands it over once all lines have parsed.
 */
#include "reading_scorer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model_file.h"

namespace readout::reader {

namespace {

constexpr const char* heading = "# readout reading scorer: the chance a reading is right, logistic in its features";
constexpr const char* biasName = "bias";
constexpr size_t mostFileBytes = 1 << 16;

bool parseWeight(const std::string& line, const std::string& name, float& value, std::string& why) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || line.substr(0, tab) != name) {
        why = "expected '" + name + "' and its weight";
        return false;
    }
    const std::string number = line.substr(tab + 1);
    char* end = nullptr;
    value = std::strtof(number.c_str(), &end);
    // The number must take up the whole rest of the line; an overflowing one parses as infinity
    // and is refused too.
    if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(value)) {
        why = "the weight of " + name + " is not a finite number";
        return false;
    }
    return true;
}

}  // namespace

std::string scorerText(const ReadingScorer& scorer) {
    std::ostringstream out;
    // Nine significant digits bring a float back unchanged when it is read again.
    out.precision(9);
    out << heading << "\n" << biasName << "\t" << scorer.bias << "\n";
    for (size_t i = 0; i < readingFeatureNames.size(); ++i)
        out << readingFeatureNames[i] << "\t" << (i < scorer.weights.size() ? scorer.weights[i] : 0.0f) << "\n";
    return out.str();
}

bool loadReadingScorer(const std::string& folder, ReadingScorer& scorer, std::string& error) {
    scorer = ReadingScorer{};
    const std::string path = (std::filesystem::path(folder) / scorerFileName).string();
    std::error_code missing;
    // The link itself is examined, not its target, so a dangling link does not pass for an absent
    // scorer.
    if (std::filesystem::symlink_status(path, missing).type() == std::filesystem::file_type::not_found) return true;
    std::string why;
    if (!readableFile(path, why)) {
        error = path + ": " + why;
        return false;
    }
    if (std::filesystem::file_size(path, missing) > mostFileBytes || missing) {
        error = path + ": not a reading scorer (too large)";
        return false;
    }
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    ReadingScorer read;
    read.weights.resize(readingFeatureNames.size());
    for (size_t i = 0; i <= readingFeatureNames.size(); ++i) {
        const std::string name = i == 0 ? biasName : readingFeatureNames[i - 1];
        float& value = i == 0 ? read.bias : read.weights[i - 1];
        // A file that ends early gives an empty line, which parseWeight refuses, so the error
        // names the first missing line.
        if (!std::getline(file, line)) line.clear();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!parseWeight(line, name, value, why)) {
            error = path + " line " + std::to_string(i + 2) + ": " + why;
            return false;
        }
    }
    scorer = read;
    return true;
}

// A default scorer gives 0.5 for any features, so check for weights first. With bias -1, weight 2
// and feature 1.5 the sum is 2 and the result about 0.88.
float scoredConfidence(const ReadingScorer& scorer, const ReadingFeatures& features) {
    double sum = scorer.bias;
    for (size_t i = 0; i < features.size() && i < scorer.weights.size(); ++i) sum += scorer.weights[i] * features[i];
    return static_cast<float>(1.0 / (1.0 + std::exp(-sum)));
}

}  // namespace readout::reader
