#include "photo_verdicts.h"

#include "labels/reading_match.h"
#include "photo_readers.h"
#include "read_image.h"
#include "scene_batch.h"

namespace readout::train {

std::vector<PhotoVerdict> readPhotos(const std::vector<RealField>& fields, const std::string& modelFolder,
                                     int threads) {
    const std::vector<std::unique_ptr<reader::LearnedModels>> readers = openReaders(modelFolder, threads);
    std::vector<PhotoVerdict> verdicts(fields.size());
    forEachIndex(0, static_cast<int>(fields.size()), threads, [&](int i, int worker) {
        const RealField& field = fields[static_cast<size_t>(i)];
        const reader::ColourImage image = decodePhoto(field.path);
        if (image.grey.empty()) return;
        reader::LearnedModels& m = *readers[static_cast<size_t>(worker)];
        const std::vector<reader::Reading> readings =
            reader::readImage(image.grey, m.recogniser, m.sources, nullptr, image.colour, &m.scorer);
        PhotoVerdict& verdict = verdicts[static_cast<size_t>(i)];
        for (const reader::Reading& reading : readings)
            verdict.anyRight = verdict.anyRight || labels::matchesLabel(reading.text, field.label, field.mode);
        if (readings.empty()) return;
        verdict.read = readings.front().text;
        verdict.right = labels::matchesLabel(verdict.read, field.label, field.mode);
    });
    return verdicts;
}

int rightCount(const std::vector<PhotoVerdict>& verdicts) {
    int right = 0;
    for (const PhotoVerdict& v : verdicts) right += v.right;
    return right;
}

}  // namespace readout::train
