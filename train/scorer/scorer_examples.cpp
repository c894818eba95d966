#include "scorer_examples.h"

#include <map>

#include "labels/reading_match.h"
#include "photo_readers.h"
#include "read_image.h"
#include "rows/real_photos.h"
#include "scene_batch.h"

namespace readout::train {

std::vector<ScorerExample> scorerExamples(const std::vector<RealField>& fields, const std::string& modelFolder,
                                          int threads) {
    const std::vector<std::unique_ptr<reader::LearnedModels>> readers = openReaders(modelFolder, threads);
    std::vector<std::vector<ScorerExample>> byPhoto(fields.size());
    forEachIndex(0, static_cast<int>(fields.size()), threads, [&](int i, int worker) {
        const RealField& field = fields[static_cast<size_t>(i)];
        const reader::ColourImage image = decodePhoto(field.path);
        if (image.grey.empty()) return;
        reader::LearnedModels& m = *readers[static_cast<size_t>(worker)];
        const std::vector<reader::RowReading> readings =
            reader::readCandidates(image.grey, m.recogniser, m.sources, nullptr, image.colour);
        const std::vector<reader::ReadingFeatures> features =
            reader::readingFeatures(readings, image.grey.size(), reader::sourcePlaces(m.sources));
        for (size_t r = 0; r < readings.size(); ++r)
            byPhoto[static_cast<size_t>(i)].push_back(
                {features[r], labels::matchesLabel(readings[r].reading.text, field.label, field.mode),
                 static_cast<size_t>(i)});
    });
    std::vector<ScorerExample> examples;
    for (const std::vector<ScorerExample>& photo : byPhoto) examples.insert(examples.end(), photo.begin(), photo.end());
    return examples;
}

}  // namespace readout::train
