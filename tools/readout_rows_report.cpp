// readout-rows-report MODELS LABELS.tsv [--misses] [--without SOURCE]: for every image of a labels file, what each
// row source of the learned reader gave: per source of images, the share whose reading a row of the image as
// given, of the finder or of the windows holds whole (some row of it reads the expected digits), and the share the
// answer gets right. --misses lists the images answered wrongly with every row tried; --without reads without a
// row source (image, finder or window), to tell what it adds.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "decode_colour.h"
#include "files/file_bytes.h"
#include "labels/labels_file.h"
#include "labels/reading_match.h"
#include "learned_models.h"
#include "read_image.h"

namespace {

struct Tally {
    int images = 0, right = 0;
    std::map<std::string, int> heldBy;  // row source: images with a row of it reading the expected digits
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: readout-rows-report MODELS LABELS.tsv [--misses] [--without SOURCE]\n";
        return 2;
    }
    cv::setNumThreads(1);
    bool misses = false;
    std::string without;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--misses") misses = true;
        if (arg == "--without" && i + 1 < argc) without = argv[++i];
    }
    readout::reader::LearnedModels models;
    std::string error;
    if (!readout::reader::loadLearnedModels(argv[1], models, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    readout::labels::LabelsFile labels;
    if (!readout::labels::loadLabels(argv[2], labels, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::vector<std::string> names = readout::reader::sourceNames(models);
    for (size_t s = names.size(); s-- > 0;)
        if (names[s] == without) {
            names.erase(names.begin() + static_cast<long>(s));
            models.sources.erase(models.sources.begin() + static_cast<long>(s));
        }
    std::map<std::string, Tally> tallies;
    for (const readout::labels::Label& label : labels.labels) {
        std::vector<unsigned char> bytes;
        std::string unread;
        if (!readout::files::readFileBytes(readout::labels::imagePathOf(labels, label), bytes, unread)) continue;
        const readout::reader::ColourImage image =
            readout::reader::decodeColour(bytes.data(), static_cast<int>(bytes.size()));
        if (image.grey.empty()) continue;
        std::vector<readout::reader::RowRead> rows;
        const std::vector<readout::reader::Reading> readings =
            readout::reader::readImage(image.grey, models.recogniser, models.sources, &rows, image.colour, &models.scorer);
        const std::string answer = readings.empty() ? "" : readings.front().text;
        const bool right = readout::labels::matchesLabel(answer, label.expected, label.mode);
        std::map<std::string, bool> held;  // by row source: whether a row of it reads the label, points dropped
        for (const auto& row : rows)
            held[names[row.source]] =
                held[names[row.source]] ||
                readout::labels::matchesWithoutPoint(row.reading.text, label.expected, label.mode);
        for (Tally* tally : {&tallies[label.source], &tallies["all"]}) {
            ++tally->images;
            tally->right += right;
            for (const auto& [source, holds] : held) tally->heldBy[source] += holds;
        }
        if (misses && !right) {
            std::cout << label.path << "\texpected " << label.expected << "\tanswered " << answer << "\n";
            for (const auto& row : rows)
                std::printf("  %s %.2f: %s %.2f\n", names[row.source].c_str(), row.score, row.reading.text.c_str(),
                            row.reading.confidence);
        }
    }
    std::printf("%-22s %7s %8s", "source", "images", "right");
    for (const std::string& name : names) std::printf(" %8s", (name + " held").c_str());
    std::printf("\n");
    for (const auto& [source, t] : tallies) {
        std::printf("%-22s %7d %7.1f%%", source.c_str(), t.images, 100.0 * t.right / t.images);
        for (const std::string& name : names) {
            const auto held = t.heldBy.find(name);
            std::printf(" %12.1f%%", 100.0 * (held == t.heldBy.end() ? 0 : held->second) / t.images);
        }
        std::printf("\n");
    }
    return 0;
}
