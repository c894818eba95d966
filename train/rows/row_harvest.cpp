#include "row_harvest.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "decode_colour.h"
#include "files/file_bytes.h"
#include "harvested_rows.h"
#include "labels/reading_match.h"
#include "learned_models.h"
#include "read_image.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

// A pump shows its volume with two decimals (a few with one): a reading with one is more often the volume with its
// last digit lost, so it is taken only where no reading the label allows has two.
constexpr size_t volumeDecimals = 2;

size_t decimalsOf(const std::string& text) {
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : text.size() - point - 1;
}

// The reading the label allows, or nullptr.
const reader::Reading* allowedReading(const std::vector<reader::Reading>& readings, const RealField& field) {
    const reader::Reading* chosen = nullptr;
    for (const reader::Reading& reading : readings) {
        if (!labels::matchesLabel(reading.text, field.label, field.mode)) continue;
        if (field.mode != labels::LabelMode::wholeLitres || decimalsOf(reading.text) == volumeDecimals) return &reading;
        if (chosen == nullptr) chosen = &reading;
    }
    return chosen;
}

}  // namespace

int harvestRows(const RealPhotoOptions& real, const std::string& modelFolder, const std::string& output, int threads,
                std::ostream& log) {
    RealPhotoOptions unharvested = real;
    unharvested.harvested.clear();
    const RealPhotoSet set = loadRealPhotoSet(unharvested, threads, log);
    std::vector<std::unique_ptr<reader::LearnedModels>> models;
    for (int t = 0; t < threads; ++t) {
        models.push_back(std::make_unique<reader::LearnedModels>());
        std::string error;
        if (!reader::loadLearnedModels(modelFolder, *models.back(), error)) throw std::runtime_error(error);
    }
    const std::string folder = real.folder + "/";
    std::vector<HarvestedRow> found(set.unplaced.size());
    forEachIndex(0, static_cast<int>(set.unplaced.size()), threads, [&](int i, int worker) {
        const RealField& field = set.unplaced[static_cast<size_t>(i)];
        std::vector<unsigned char> bytes;
        std::string error;
        if (!files::readFileBytes(field.path, bytes, error)) return;
        const reader::ColourImage image = reader::decodeColour(bytes.data(), static_cast<int>(bytes.size()));
        if (image.grey.empty()) return;
        reader::LearnedModels& m = *models[static_cast<size_t>(worker)];
        const std::vector<reader::Reading> readings =
            reader::readImage(image.grey, m.recogniser, m.sources, nullptr, image.colour, &m.scorer);
        if (const reader::Reading* reading = allowedReading(readings, field)) {
            const std::string path = field.path.rfind(folder, 0) == 0 ? field.path.substr(folder.size()) : field.path;
            found[static_cast<size_t>(i)] = {path, reading->text, reading->confidence, reading->corners};
        }
    });
    std::map<std::string, std::pair<int, int>> bySource;  // photos read, labelled
    std::vector<HarvestedRow> rows;
    for (size_t i = 0; i < found.size(); ++i) {
        auto& [read, labelled] = bySource[set.unplaced[i].source];
        ++read;
        if (found[i].text.empty()) continue;
        ++labelled;
        rows.push_back(found[i]);
    }
    writeHarvestedRows(output, rows);
    for (const auto& [source, counts] : bySource)
        log << "harvested " << source << ": " << counts.second << " of " << counts.first << " photos labelled\n";
    log << "wrote " << rows.size() << " rows to " << output << "\n";
    return static_cast<int>(rows.size());
}

}  // namespace readout::train
