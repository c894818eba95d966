#include "recogniser_trainer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <functional>
#include <map>

#include <opencv2/imgcodecs.hpp>

#include "augment_row.h"
#include "background_rows.h"
#include "export_check.h"
#include "random_source.h"
#include "forward_plane.h"
#include "row_input.h"
#include "row_recogniser.h"
#include "scene_batch.h"
#include "rows/real_rows.h"
#include "rows/render_row.h"

namespace readout::train {

namespace {

constexpr uint64_t renderStream = 51, realStream = 52, validationStream = 53;
constexpr double backgroundShare = 0.08;  // of the real rows: a part of the photo with no digits
constexpr double exportTolerance = 1e-4;

LabelledRow labelled(const RowSample& sample) {
    return {reader::rowInput(sample.image), sample.text, sample.pointsLabelled};
}

struct RealPhotos {
    std::vector<RealField> training, validation;
    std::map<std::string, cv::Mat> images;
    std::map<std::string, std::vector<cv::Rect>> digitBoxes;  // of every field of a photo
};

RealPhotos loadRealPhotos(const std::string& folder, std::ostream& log) {
    RealPhotos photos;
    if (folder.empty()) return photos;
    std::vector<std::string> originals;
    const std::vector<RealField> fields = readRealFields(folder);
    for (const RealField& f : fields) originals.push_back(originalPhotoOf(f.path));
    std::sort(originals.begin(), originals.end());
    originals.erase(std::unique(originals.begin(), originals.end()), originals.end());
    for (const RealField& field : fields) {
        if (!photos.images.count(field.path)) {
            const cv::Mat grey = cv::imread(field.path, cv::IMREAD_GRAYSCALE);
            if (grey.empty()) throw std::runtime_error("cannot read " + field.path);
            photos.images[field.path] = grey;
        }
        photos.digitBoxes[field.path].insert(photos.digitBoxes[field.path].end(), field.digits.begin(),
                                             field.digits.end());
        (heldOut(field.path, originals) ? photos.validation : photos.training).push_back(field);
    }
    log << "real rows: " << fields.size() << " fields of " << photos.images.size() << " photos (" << originals.size()
        << " originals), " << photos.training.size() << " for training, " << photos.validation.size()
        << " for validation\n";
    return photos;
}

std::vector<LabelledRow> renderedRows(int count, uint64_t seed, uint64_t stream, uint64_t first, int threads) {
    std::vector<LabelledRow> rows(static_cast<size_t>(count));
    forEachIndex(0, count, threads, [&](int i, int) {
        rows[static_cast<size_t>(i)] = labelled(renderRow(mixSeed(seed, stream, first + static_cast<uint64_t>(i))));
    });
    return rows;
}

std::vector<LabelledRow> realRows(const RealPhotos& photos, const std::vector<RealField>& fields, int count,
                                  uint64_t seed, uint64_t stream, uint64_t first, int threads) {
    std::vector<LabelledRow> rows;
    if (fields.empty()) return rows;
    rows.resize(static_cast<size_t>(count));
    forEachIndex(0, count, threads, [&](int i, int) {
        RandomSource random(mixSeed(seed, stream, first + static_cast<uint64_t>(i)));
        const RealField& field = fields[static_cast<size_t>(random.integer(0, static_cast<int>(fields.size()) - 1))];
        const cv::Mat& photo = photos.images.at(field.path);
        RowSample sample;
        if (random.chance(backgroundShare)) sample.image = cutBackgroundRow(photo, photos.digitBoxes.at(field.path), random);
        if (sample.image.empty()) sample = cutRealField(photo, field, random);
        sample.image = augmentRealRow(sample.image, random);
        rows[static_cast<size_t>(i)] = labelled(sample);
    });
    return rows;
}

}  // namespace

bool runRecogniserTrainer(const RecogniserTrainerOptions& options, std::ostream& log) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t seed = options.training.seed;
    const RealPhotos photos = loadRealPhotos(options.realFolder, log);
    std::vector<ValidationSet> validation = {
        {"rendered", renderedRows(options.validationRows, seed, validationStream, 0, options.threads)}, {"real", {}}};
    for (const RealField& field : photos.validation) {
        RandomSource random(mixSeed(seed, validationStream, validation[1].rows.size()));
        validation[1].rows.push_back(labelled(cutRealField(photos.images.at(field.path), field, random)));
    }
    const EpochRows epochRows = [&](int epoch) {
        const uint64_t first = static_cast<uint64_t>(epoch) * 10000000ull;
        std::vector<LabelledRow> rows = renderedRows(options.renderedRows, seed, renderStream, first, options.threads);
        for (LabelledRow& row : realRows(photos, photos.training, options.realRows, seed, realStream, first, options.threads))
            rows.push_back(std::move(row));
        return rows;
    };
    TrainedRecogniser trained = trainRecogniser(epochRows, validation, options.training, log);

    cv::dnn::Net net = loadWithOpenCV(trained.network);
    const double difference = largestForwardDifference(
        trained.checkInputs, trained.checkScores, [&](const cv::Mat& input) { return reader::forwardPlane(input, net); });
    log << "export check: largest difference between OpenCV and libtorch " << std::scientific << difference
        << std::defaultfloat << "\n";
    if (!(difference <= exportTolerance)) return false;
    const auto openCVScores = [&](const cv::Mat& input) {
        const cv::Mat out = reader::forwardPlane(input, net);
        return cv::Mat(out.size[1], out.size[3], CV_32F, const_cast<float*>(out.ptr<float>())).clone();
    };
    log << "validation through OpenCV:";
    for (const ValidationSet& set : validation) log << "  " << set.name << " exact " << exactShare(set.rows, openCVScores);
    log << " (real rows without their points)\n";
    for (const ValidationSet& set : validation)
        for (const CoveragePoint& point : exactAtCoverage(set.rows, openCVScores, {1.0, 0.95, 0.9, 0.8}))
            log << "  " << set.name << ": " << std::lround(100 * point.answered) << " % answered (confidence >= "
                << point.confidence << "): " << 100 * point.exact << " % exact\n";

    std::filesystem::create_directories(options.output);
    caffe::writeNetwork(trained.network, options.output + "/" + reader::recogniserDescription,
                        options.output + "/" + reader::recogniserWeights);
    std::string error;
    if (!reader::loadRowRecogniser(options.output, net, error)) throw std::runtime_error(error);
    log << "wrote " << options.output << "/" << reader::recogniserDescription << " and " << reader::recogniserWeights
        << " in " << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()
        << " s\n";
    return true;
}

}  // namespace readout::train
