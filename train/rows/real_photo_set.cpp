/*
 * Loads labelled photos as grey images with the fields to train on, and shrinks a photo to the
 * size training uses. loadRealPhotoSet reads the fields and the harvested rows, decodes the images
 * on several threads, then takes the fields one by one: placed by its boxes, else as a crop, else
 * by its harvested row, else set aside. A placed field passes through readyForTraining before it
 * is copied into a training or validation list, so that the copy carries its room. forTraining
 * works apart from this, on one photo and its fields.
 */
#include "real_photo_set.h"

#include <filesystem>
#include <iomanip>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "finder_rows.h"
#include "harvested_rows.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

// How each source's fields came to be placed, and what became of its photos.
struct SourceCount {
    // The first two count photos, the rest count fields. Boxed, crops and harvested together equal
    // training and validation together, since a field that is placed goes on to one of those two.
    int photos = 0, undecodable = 0, boxed = 0, crops = 0, harvested = 0, unplaced = 0, training = 0, validation = 0;
};

std::array<cv::Point2f, 4> cornersOf(cv::Size size) {
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    return {cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h), cv::Point2f(0, h)};
}

void logCounts(const std::map<std::string, SourceCount>& counts, std::ostream& log) {
    log << "real photos  " << std::setw(22) << std::left << "source" << std::right
        << "  photos undecodable  boxed  crops harvested unplaced training validation\n";
    for (const auto& [source, c] : counts)
        log << "             " << std::setw(22) << std::left << source << std::right << std::setw(8) << c.photos
            << std::setw(12) << c.undecodable << std::setw(7) << c.boxed << std::setw(7) << c.crops << std::setw(10)
            << c.harvested << std::setw(9) << c.unplaced << std::setw(9) << c.training << std::setw(11)
            << c.validation << "\n";
}

}  // namespace

bool placeAsCrop(RealField& field, cv::Size photo) {
    // A whole-litres label is refused because it leaves the field's text empty: what the row reads
    // is not known from it.
    if (field.placed || !reader::rowShaped(photo) || field.mode == labels::LabelMode::wholeLitres) return false;
    placeField(field, cornersOf(photo), field.text);
    return true;
}

void readyForTraining(RealField& field, cv::Size photo, std::map<std::string, std::vector<cv::Rect>>& digitBoxes) {
    // placeField leaves the room empty; the photo's size, known once its image is decoded, bounds
    // it here.
    if (field.digits.empty()) field.room = cv::Rect2d(0, 0, photo.width, photo.height);
    std::vector<cv::Rect>& boxes = digitBoxes[field.path];
    if (field.digits.empty()) boxes.push_back(field.box);
    else boxes.insert(boxes.end(), field.digits.begin(), field.digits.end());
}

cv::Mat forTraining(const cv::Mat& photo, std::vector<RealField>& fields) {
    const double side = std::max(photo.cols, photo.rows);
    double tallest = 0;
    for (const RealField& field : fields)
        tallest = std::max(tallest, field.digits.empty() ? cv::norm(field.corners[3] - field.corners[0])
                                                         : static_cast<double>(field.box.height));
    // The larger factor wins, so that a tall field cannot shrink the photo below
    // leastTrainingSide. A 4000 by 3000 photo with a field 400 high gives 64/400 = 0.16 against
    // 720/4000 = 0.18; 0.18 is also below 1280/4000 = 0.32, so the photo becomes 720 by 540 and
    // the field 72 high.
    const double byRows = tallest > 0 ? std::max(trainingRowHeight / tallest, leastTrainingSide / side) : 1.0;
    const double scale = std::min({1.0, trainingSide / side, byRows});
    if (scale >= 1.0) return photo;
    cv::Mat smaller;
    cv::resize(photo, smaller, cv::Size(), scale, scale, cv::INTER_AREA);
    for (RealField& field : fields) field = scaledField(field, scale);
    return smaller;
}

RealPhotoSet loadRealPhotoSet(const RealPhotoOptions& options, int threads, std::ostream& log) {
    RealPhotoSet set;
    if (options.folder.empty()) return set;
    std::vector<RealField> fields = readRealFields(options.folder);
    std::map<std::string, HarvestedRow> harvested;
    // Keyed by the folder joined to the path, to be looked up by field.path below.
    if (!options.harvested.empty())
        for (auto& [path, row] : readHarvestedRows(options.harvested))
            harvested[(std::filesystem::path(options.folder) / path).string()] = row;

    std::vector<std::string> paths;
    // Comparing with the last path is enough because the reader appends the fields photo by photo.
    for (const RealField& f : fields)
        if (paths.empty() || paths.back() != f.path) paths.push_back(f.path);
    std::vector<cv::Mat> greys(paths.size());
    // Each index writes its own element of a vector sized beforehand, so the threads need no lock;
    // the map is filled afterwards on one thread.
    forEachIndex(0, static_cast<int>(paths.size()), threads, [&](int i, int) {
        greys[static_cast<size_t>(i)] = cv::imread(paths[static_cast<size_t>(i)], cv::IMREAD_GRAYSCALE);
    });
    for (size_t i = 0; i < paths.size(); ++i)
        if (!greys[i].empty()) set.images.emplace(paths[i], std::move(greys[i]));

    std::map<std::string, SourceCount> counts;
    std::string lastPath;
    for (RealField& field : fields) {
        SourceCount& count = counts[field.source];
        const auto image = set.images.find(field.path);
        if (field.path != lastPath) {
            lastPath = field.path;
            ++count.photos;
            if (image == set.images.end()) ++count.undecodable;
        }
        if (image == set.images.end()) continue;
        const auto row = harvested.find(field.path);
        if (field.placed) {
            ++count.boxed;
        } else if (placeAsCrop(field, image->second.size())) {
            ++count.crops;
        } else if (row != harvested.end()) {
            placeHarvested(field, row->second);
            ++count.harvested;
        } else {
            ++count.unplaced;
            set.unplaced.push_back(field);
            continue;
        }
        readyForTraining(field, image->second.size(), set.digitBoxes);
        // Tested before heldOut, so that no photo of this source reaches training or the ordinary
        // validation part.
        if (!options.holdOut.empty() && field.source == options.holdOut) {
            set.heldOutSource.push_back(field);
            ++count.validation;
        } else if (heldOut(field.path)) {
            set.validation.push_back(field);
            ++count.validation;
        } else {
            set.training.push_back(field);
            ++count.training;
        }
    }
    logCounts(counts, log);
    return set;
}

}  // namespace readout::train
