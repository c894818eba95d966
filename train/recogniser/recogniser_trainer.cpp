/*
 * Prepares the rows, has trainRecogniser learn from them, and puts the result into the model
 * folder once OpenCV has reproduced libtorch's scores. The photos are loaded once and stay in
 * memory for the whole run, because the epochRows callback cuts new rows from them at every epoch.
 * The validation rows are made once, before training, and read again afterwards through the
 * exported network. The files are written only after the export check has passed, and are then
 * loaded back as the reader would load them.
 */
#include "recogniser_trainer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <functional>
#include <map>

#include <opencv2/imgcodecs.hpp>

#include "epoch_rows.h"
#include "export_check.h"
#include "random_source.h"
#include "forward_plane.h"
#include "row_input.h"
#include "row_recogniser.h"
#include "scene_batch.h"
#include "rows/real_photo_set.h"

namespace readout::train {

namespace {

// Separate random streams: row 0 of the rendered, the real and the validation rows shares seed and
// index, and only the stream tells them apart.
constexpr uint64_t renderStream = 51, realStream = 52, validationStream = 53;
constexpr double exportTolerance = 1e-4;

}  // namespace

bool runRecogniserTrainer(const RecogniserTrainerOptions& options, std::ostream& log) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t seed = options.training.seed;
    RealPhotoSet photos = loadRealPhotoSet(options.real, options.threads, log);
    // Only the training fields are filtered; validation keeps the fields without labelled points,
    // whose rows are compared without points.
    if (options.onlyLabelledPoints)
        photos.training.erase(std::remove_if(photos.training.begin(), photos.training.end(),
                                             [](const RealField& f) { return !f.pointsLabelled; }),
                              photos.training.end());
    std::vector<ValidationSet> validation = {
        {"rendered", renderedRows(options.validationRows, seed, validationStream, 0, options.threads)}};
    const auto addValidation = [&](const std::string& name, const std::vector<RealField>& fields) {
        // An empty set is left out of the log, where exactShare would show it as 0.
        if (fields.empty()) return;
        ValidationSet set{name, {}};
        for (const RealField& field : fields) {
            // The generator is seeded by the row's place in its set, so a validation row does not
            // depend on how many draws the rows before it took.
            RandomSource random(mixSeed(seed, validationStream, set.rows.size()));
            set.rows.push_back(labelled(cutRealField(photos.images.at(field.path), field, random)));
        }
        validation.push_back(std::move(set));
    };
    addValidation("real", photos.validation);
    // Each source apart too, so that a device's rows (and the points of those labelled with them) are seen.
    std::map<std::string, std::vector<RealField>> bySource;
    for (const RealField& field : photos.validation) bySource[field.source].push_back(field);
    for (const auto& [source, fields] : bySource) addValidation(source, fields);
    addValidation("held-out " + options.real.holdOut, photos.heldOutSource);
    const EpochRows epochRows = [&](int epoch) {
        // Each epoch takes its indices from a block of ten million of its own: epoch 2 starts at
        // 20000000, so no row is repeated between epochs while an epoch has at most that many rows
        // of a kind.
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
    // Written as a negated <= so that a NaN difference fails the check too.
    if (!(difference <= exportTolerance)) return false;
    const auto openCVScores = [&](const cv::Mat& input) {
        const cv::Mat out = reader::forwardPlane(input, net);
        // With one row in the batch, the 1 x classes x 1 x columns output can be viewed as a
        // classes x columns matrix; the clone gives it memory of its own, as the view does not
        // keep out alive.
        return cv::Mat(out.size[1], out.size[3], CV_32F, const_cast<float*>(out.ptr<float>())).clone();
    };
    log << "validation through OpenCV:";
    for (const ValidationSet& set : validation) log << "  " << set.name << " exact " << exactShare(set.rows, openCVScores);
    log << " (rows labelled without their points read without them)\n";
    for (const ValidationSet& set : validation)
        for (const CoveragePoint& point : exactAtCoverage(set.rows, openCVScores, {1.0, 0.95, 0.9, 0.8}))
            log << "  " << set.name << ": " << std::lround(100 * point.answered) << " % answered (confidence >= "
                << point.confidence << "): " << 100 * point.exact << " % exact\n";

    std::filesystem::create_directories(options.output);
    caffe::writeNetwork(trained.network, options.output + "/" + reader::recogniserDescription,
                        options.output + "/" + reader::recogniserWeights);
    std::string error;
    // Loading the written files back makes an unreadable export end in an exception instead of a
    // logged success.
    if (!reader::loadRowRecogniser(options.output, net, error)) throw std::runtime_error(error);
    log << "wrote " << options.output << "/" << reader::recogniserDescription << " and " << reader::recogniserWeights
        << " in " << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()
        << " s\n";
    return true;
}

}  // namespace readout::train
