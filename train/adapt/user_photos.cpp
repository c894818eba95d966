/*
 * Decodes a user's labelled photos in parallel, then goes through them in one thread to keep the
 * usable ones in file order and list the others.
 */
#include "user_photos.h"

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "rows/real_photo_set.h"
#include "scene_batch.h"

namespace readout::train {

UserPhotos loadUserPhotos(const std::string& labelsFile, int threads) {
    UserPhotos photos;
    std::vector<RealField> fields = readLabelledFields(labelsFile, "", &photos.skipped);
    std::vector<cv::Mat> greys(fields.size());
    // Each call writes only its own slot of greys, so the workers need no lock.
    forEachIndex(0, static_cast<int>(fields.size()), threads, [&](int i, int) {
        greys[static_cast<size_t>(i)] = cv::imread(fields[static_cast<size_t>(i)].path, cv::IMREAD_GRAYSCALE);
    });
    const std::string ownSource = std::filesystem::path(labelsFile).stem().string();
    for (size_t i = 0; i < fields.size(); ++i) {
        RealField& field = fields[i];
        if (greys[i].empty()) {
            photos.undecodable.push_back(field.path);
            continue;
        }
        if (field.source.empty()) field.source = ownSource;
        placeAsCrop(field, greys[i].size());
        // A path labelled twice keeps one image here but still adds a field for each label.
        photos.images.emplace(field.path, std::move(greys[i]));
        photos.fields.push_back(std::move(field));
    }
    return photos;
}

}  // namespace readout::train
