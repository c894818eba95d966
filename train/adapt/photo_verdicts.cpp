/*
 * Reads labelled photos with the models of a folder and compares the readings with the labels,
 * giving one verdict per field in the order of the fields.
 */
#include "photo_verdicts.h"

#include "labels/reading_match.h"
#include "photo_readers.h"
#include "read_image.h"

namespace readout::train {

std::vector<PhotoVerdict> readPhotos(const std::vector<RealField>& fields, const std::string& modelFolder,
                                     int threads) {
    // Sized beforehand so that each callback writes only its own element and the threads need no
    // lock. An element left untouched stays not right, with an empty reading.
    std::vector<PhotoVerdict> verdicts(fields.size());
    readEachPhoto(fields, modelFolder, threads, [&](size_t i, const reader::ColourImage& image,
                                                    reader::LearnedModels& m) {
        const RealField& field = fields[i];
        const std::vector<reader::Reading> readings =
            reader::readImage(image.grey, m.recogniser, m.sources, nullptr, image.colour, &m.scorer);
        PhotoVerdict& verdict = verdicts[i];
        // Every reading counts towards anyRight, but only the first towards right: if just the
        // second matches, anyRight is true and right stays false.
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
