#include "photo_readers.h"

#include <stdexcept>

#include "files/file_bytes.h"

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
    if (!files::readFileBytes(path, bytes, error) || bytes.empty()) return {};
    return reader::decodeColour(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace readout::train
