#include "row_harvest.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "harvested_rows.h"
#include "labels/reading_match.h"
#include "photo_readers.h"
#include "read_image.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

size_t decimalsOf(const std::string& text) {
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : text.size() - point - 1;
}

}  // namespace

const reader::Reading* allowedReading(const std::vector<reader::Reading>& readings, const RealField& field) {
    const reader::Reading* chosen = nullptr;
    for (const reader::Reading& reading : readings) {
        if (!labels::matchesLabel(reading.text, field.label, field.mode)) continue;
        if (field.mode != labels::LabelMode::wholeLitres || decimalsOf(reading.text) == volumeDecimals) return &reading;
        if (chosen == nullptr) chosen = &reading;
    }
    return chosen;
}

int harvestRows(const RealPhotoOptions& real, const std::string& modelFolder, const std::string& output, int threads,
                std::ostream& log) {
    RealPhotoOptions unharvested = real;
    unharvested.harvested.clear();
    const RealPhotoSet set = loadRealPhotoSet(unharvested, threads, log);
    const std::vector<std::unique_ptr<reader::LearnedModels>> models = openReaders(modelFolder, threads);
    const std::string folder = real.folder + "/";
    std::vector<HarvestedRow> found(set.unplaced.size());
    forEachIndex(0, static_cast<int>(set.unplaced.size()), threads, [&](int i, int worker) {
        const RealField& field = set.unplaced[static_cast<size_t>(i)];
        const reader::ColourImage image = decodePhoto(field.path);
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
