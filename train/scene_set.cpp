/*
 * Writes rendered scenes as PNG files beside a tab-separated table of their expected readings. The
 * large set is rendered on several threads, with its rows kept by index and the table written
 * after the images; the examples are searched one scene after another, since what is taken depends
 * on what was found before. An image that cannot be written, or a table that cannot be opened,
 * ends the run with an exception.
 */
#include "scene_set.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "scene_batch.h"

namespace readout::train {

namespace {

// Limits the search for all looks together, not for each one.
constexpr int examplesSearched = 10000;
constexpr int examplesPerLook = 2;

struct ExampleLook {
    std::string name;
    std::string kindPrefix;  // of Scene::kind
    std::string kindSuffix;
};

const std::vector<ExampleLook> exampleLooks = {
    {"seven-segment-display", "segments-dark", "-tight"},
    {"printed-label", "printed-dark", "-panel"},
    {"dark-lcd-cluttered-scene", "segments-light", "-scene"},
    {"led-display", "segments-light", "-tight"},
    {"segment-font-panel", "segmentfont-", "-panel"},
    {"printed-cluttered-scene", "printed-", "-scene"},
};

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size is compared first, as the subtraction would wrap round for a string shorter than
    // the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::ofstream openTable(const std::filesystem::path& path, const std::string& header) {
    std::ofstream table(path);
    if (!table) throw std::runtime_error("cannot write " + path.string());
    table << header << "\n";
    return table;
}

void writeImage(const std::filesystem::path& path, const cv::Mat& image) {
    if (!cv::imwrite(path.string(), image)) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void writeSceneSet(const std::string& folder, int count, uint64_t seed, int threads) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> rows(count);
    forEachIndex(0, count, threads, [&](int index, int) {
        const Scene scene = streamScene(seed, SceneStream::heldOut, index);
        std::ostringstream name;
        name << "scene-" << std::setw(5) << std::setfill('0') << index << ".png";
        writeImage(std::filesystem::path(folder) / name.str(), scene.image);
        rows[index] = name.str() + "\t" + scene.reading + "\texact\t" + scene.kind;
    });
    std::ofstream table = openTable(std::filesystem::path(folder) / "labels.tsv", "path\texpected\tmode\tsource");
    for (const std::string& row : rows) table << row << "\n";
}

void writeExamples(const std::string& folder, uint64_t seed) {
    std::filesystem::create_directories(folder);
    std::ofstream table = openTable(std::filesystem::path(folder) / "expected.tsv", "path\texpected\tmode");
    // The index runs on from look to look, so no scene is written twice, and a scene passed over
    // for one look is not offered to a later one. When the search limit is reached, the remaining
    // looks get fewer images or none, without an error.
    int index = 0;
    for (const ExampleLook& look : exampleLooks) {
        for (int found = 0; found < examplesPerLook && index < examplesSearched; ++index) {
            const Scene scene = streamScene(seed, SceneStream::examples, index);
            // rfind from position 0 tests the prefix: "segments-light-tight" passes for
            // "segments-light" and "-tight".
            if (scene.kind.rfind(look.kindPrefix, 0) != 0 || !endsWith(scene.kind, look.kindSuffix)) continue;
            const std::string name = look.name + "-" + std::to_string(++found) + ".png";
            writeImage(std::filesystem::path(folder) / name, scene.image);
            table << name << "\t" << scene.reading << "\texact\n";
        }
    }
}

}  // namespace readout::train
