/*
 * Gathers the photos of other devices that are mixed into the training. Fields are split into
 * validation and training ones, a limited sample of training photos is drawn per source, and its
 * fields are placed either as crops or through their labels. Only placed fields become training
 * fields, after their photo has been prepared together with all of them. The steps hand on to each
 * other by photo path.
 */
#include "mix_photos.h"

#include <map>

#include <opencv2/imgcodecs.hpp>

#include "random_source.h"
#include "rows/real_photos.h"
#include "rows/row_harvest.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

constexpr uint64_t sampleStream = 93;

}  // namespace

MixPhotos loadMixPhotos(const RealPhotoOptions& real, const std::string& startModels, int perSource, uint64_t seed,
                        int threads, std::ostream& log) {
    MixPhotos mix;
    if (real.folder.empty()) return mix;
    std::vector<RealField> validation;
    std::map<std::string, std::vector<std::string>> photosOf;  // training photos by source, in the file's order
    std::map<std::string, std::vector<RealField>> fieldsOf;    // by photo
    for (RealField& field : readRealFields(real.folder)) {
        if (!real.holdOut.empty() && field.source == real.holdOut) continue;
        if (heldOut(field.path)) {
            validation.push_back(field);
            continue;
        }
        std::vector<RealField>& photo = fieldsOf[field.path];
        // Only a photo's first field registers its path, so a photo with several fields can be
        // drawn only once.
        if (photo.empty()) photosOf[field.source].push_back(field.path);
        photo.push_back(std::move(field));
    }
    mix.validation = mainFields(validation);

    std::vector<std::string> sample;
    // One random source serves all sources in the map's sorted order, so the same folder and seed
    // draw the same sample.
    RandomSource random(mixSeed(seed, sampleStream, 0));
    for (auto& [source, photos] : photosOf) {
        shuffle(photos, random);
        // With a limit of 40, a source of 12 photos gives all 12 and one of 300 gives the first 40
        // after the shuffle.
        sample.insert(sample.end(), photos.begin(), photos.begin() + std::min<long>(perSource, photos.size()));
    }
    std::vector<cv::Mat> greys(sample.size());
    // Each call writes only its own element of the presized vector, so the threads need no lock.
    forEachIndex(0, static_cast<int>(sample.size()), threads, [&](int i, int) {
        greys[static_cast<size_t>(i)] = cv::imread(sample[static_cast<size_t>(i)], cv::IMREAD_GRAYSCALE);
    });
    std::vector<RealField> placed, unplaced;
    for (size_t i = 0; i < sample.size(); ++i) {
        // A photo that does not decode is dropped here with all its fields.
        if (greys[i].empty()) continue;
        for (RealField& field : fieldsOf[sample[i]]) {
            placeAsCrop(field, greys[i].size());
            (field.placed ? placed : unplaced).push_back(field);
        }
        // The image is moved out of greys, so its size has to be read before this.
        mix.training.images.emplace(sample[i], std::move(greys[i]));
    }
    const std::vector<HarvestedRow> rows = harvestedRowsOf(unplaced, startModels, threads);
    size_t harvested = 0;
    // rows[i] answers unplaced[i], so unplaced must keep its order between the harvest and this
    // loop.
    for (size_t i = 0; i < unplaced.size(); ++i) {
        if (rows[i].text.empty()) continue;
        ++harvested;
        RealField& field = unplaced[i];
        placeHarvested(field, rows[i]);
        placed.push_back(field);
    }
    // Crops and harvested fields of one photo may lie apart in placed. They are brought together
    // because forTraining takes the photo with all its fields and its result replaces the image
    // once.
    std::map<std::string, std::vector<RealField>> placedOf;
    for (RealField& field : placed) placedOf[field.path].push_back(std::move(field));
    for (auto& [path, fields] : placedOf) {
        cv::Mat& image = mix.training.images.at(path);
        image = forTraining(image, fields);
        for (RealField& field : fields) {
            readyForTraining(field, image.size(), mix.training.digitBoxes);
            mix.training.training.push_back(std::move(field));
        }
    }
    // The photo count includes decoded photos of which no field could be placed; they stay among
    // the images without a training field.
    log << "real photos mixed in: " << mix.training.training.size() << " fields of " << mix.training.images.size()
        << " photos of " << real.folder << " (" << harvested << " of " << unplaced.size()
        << " placed through their labels); " << mix.validation.size() << " photos of its validation part to measure on\n";
    return mix;
}

}  // namespace readout::train
