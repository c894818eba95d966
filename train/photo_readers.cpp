/*
 * Decodes the photos of labelled fields on several workers and hands each to a callback with a
 * reader that belongs to that worker. The readers are all opened before the loop starts, so a bad
 * model folder throws before any photo is read.
 */
#include "photo_readers.h"

#include <stdexcept>

#include "files/file_bytes.h"
#include "scene_batch.h"

namespace readout::train {

std::vector<std::unique_ptr<reader::LearnedModels>> openReaders(const std::string& modelFolder, int threads) {
    std::vector<std::unique_ptr<reader::LearnedModels>> readers;
    for (int t = 0; t < threads; ++t) {
        readers.push_back(std::make_unique<reader::LearnedModels>());
        std::string error;
        if (!reader::loadLearnedModels(modelFolder, *readers.back(), error)) throw std::runtime_error(error);
    }
    return readers;
}

reader::ColourImage decodePhoto(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::string error;
    // An empty file is treated like an unreadable one, so the decoder is not handed a buffer of no
    // bytes.
    if (!files::readFileBytes(path, bytes, error) || bytes.empty()) return {};
    return reader::decodeColour(bytes.data(), static_cast<int>(bytes.size()));
}

void readEachPhoto(const std::vector<RealField>& fields, const std::string& modelFolder, int threads,
                   const std::function<void(size_t index, const reader::ColourImage& photo,
                                            reader::LearnedModels& reader)>& work) {
    const std::vector<std::unique_ptr<reader::LearnedModels>> readers = openReaders(modelFolder, threads);
    forEachIndex(0, static_cast<int>(fields.size()), threads, [&](int i, int worker) {
        const reader::ColourImage photo = decodePhoto(fields[static_cast<size_t>(i)].path);
        // Skipped photos leave gaps in the indices, which still refer to fields. Calls may overlap
        // on different workers, so work must guard whatever it shares between them.
        if (!photo.grey.empty()) work(static_cast<size_t>(i), photo, *readers[static_cast<size_t>(worker)]);
    });
}

}  // namespace readout::train
