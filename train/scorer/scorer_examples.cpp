/*
 * Turns labelled photos into examples for the scorer: the reader lists its candidate readings of a
 * photo, their features are computed and each text is judged against the label. Every photo has
 * its own slot, and the slots are joined in photo order at the end, so the order of the examples
 * does not depend on the threads.
 */
#include "scorer_examples.h"

#include <map>

#include "labels/reading_match.h"
#include "photo_readers.h"
#include "read_image.h"
#include "rows/real_photos.h"

namespace readout::train {

std::vector<ScorerExample> scorerExamples(const std::vector<RealField>& fields, const std::string& modelFolder,
                                          int threads) {
    std::vector<std::vector<ScorerExample>> byPhoto(fields.size());
    readEachPhoto(fields, modelFolder, threads, [&](size_t i, const reader::ColourImage& image,
                                                    reader::LearnedModels& m) {
        const RealField& field = fields[i];
        const std::vector<reader::RowReading> readings =
            reader::readCandidates(image.grey, m.recogniser, m.sources, nullptr, image.colour);
        // Computed from all the photo's readings together; features[r] belongs to readings[r].
        const std::vector<reader::ReadingFeatures> features =
            reader::readingFeatures(readings, image.grey.size(), reader::sourcePlaces(m.sources));
        for (size_t r = 0; r < readings.size(); ++r)
            byPhoto[i].push_back(
                {features[r], labels::matchesLabel(readings[r].reading.text, field.label, field.mode), i});
    });
    std::vector<ScorerExample> examples;
    for (const std::vector<ScorerExample>& photo : byPhoto) examples.insert(examples.end(), photo.begin(), photo.end());
    return examples;
}

}  // namespace readout::train
