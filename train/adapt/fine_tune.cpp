/*
 * Trains the recogniser on from the starting models and leaves a folder the reader can load, with
 * row finder and scorer beside it. Each epoch's rows are drawn anew from three sources by seed,
 * stream and index. The exported network is compared with the training's own outputs before it is
 * written. The scorer comes last because it is fitted on what the networks in that folder read.
 */
#include "fine_tune.h"

#include <filesystem>
#include <stdexcept>

#include "adapted_scorer.h"
#include "epoch_rows.h"
#include "export_check.h"
#include "forward_plane.h"
#include "row_finder.h"
#include "row_recogniser.h"
#include "starting_networks.h"
#include "train_recogniser.h"

namespace readout::train {

namespace {

namespace fs = std::filesystem;

// Separate streams keep the three kinds of rows from sharing random draws, although they use the
// same seed and the same indices.
constexpr uint64_t userRowStream = 101, realRowStream = 102, renderedRowStream = 103;
// Epoch 2 starts at index 20000000, so epochs do not overlap as long as none takes more than this
// many rows from a stream.
constexpr uint64_t epochSpan = 10000000ull;  // indices an epoch may use in each stream
constexpr double exportTolerance = 1e-4;
constexpr int recogniserBatch = 48;

// Rounds up, so a last batch that is not full counts as a step: 2400 rows in batches of 48 give
// 50, 2401 give 51.
long batchesOf(long count, int batch) { return (count + batch - 1) / batch; }

void checkExport(const caffe::Network& network, const std::vector<cv::Mat>& inputs,
                 const std::vector<cv::Mat>& outputs, const std::string& what) {
    cv::dnn::Net net = loadWithOpenCV(network);
    const double difference =
        largestForwardDifference(inputs, outputs, [&](const cv::Mat& input) { return reader::forwardPlane(input, net); });
    // Written as a negated comparison so that a NaN difference fails too; "difference >
    // exportTolerance" would be false for NaN and let it through.
    if (!(difference <= exportTolerance))
        throw std::runtime_error("the adapted " + what + " exports other values than libtorch computed (" +
                                 std::to_string(difference) + " apart)");
}

void adaptRecogniser(const std::string& startFolder, const RealPhotoSet& user, const MixPhotos& mix,
                     const AdaptRecipe& recipe, uint64_t seed, int threads, const std::string& folder,
                     const std::function<void()>& stepDone, std::ostream& log) {
    // The trainer calls this with the epoch's number. The lambda holds references to this
    // function's arguments, so it must not outlive the call.
    const EpochRows epochRows = [&](int epoch) {
        const uint64_t first = static_cast<uint64_t>(epoch) * epochSpan;
        std::vector<LabelledRow> rows = renderedRows(recipe.renderedRows, seed, renderedRowStream, first, threads);
        for (LabelledRow& row : realRows(user, user.training, recipe.userRows, seed, userRowStream, first, threads))
            rows.push_back(std::move(row));
        for (LabelledRow& row : realRows(mix.training, mix.training.training, recipe.realRows, seed, realRowStream,
                                         first, threads))
            rows.push_back(std::move(row));
        return rows;
    };
    RecogniserOptions options;
    options.epochs = recipe.recogniserEpochs;
    options.batchSize = recogniserBatch;
    options.learningRate = recipe.recogniserRate;
    options.warmUpSteps = recipe.warmUpSteps;
    options.seed = seed;
    options.threads = threads;
    const TrainedRecogniser trained =
        trainRecogniser(epochRows, {}, options, log, startingRecogniser(startFolder), stepDone);
    // Checked before writing, so a network that fails leaves no recogniser files in the folder.
    checkExport(trained.network, trained.checkInputs, trained.checkScores, "row recogniser");
    caffe::writeNetwork(trained.network, folder + "/" + reader::recogniserDescription,
                        folder + "/" + reader::recogniserWeights);
}

}  // namespace

long fineTuneSteps(const AdaptRecipe& recipe) {
    // This has to use the same batch size and row counts as adaptRecogniser, or the progress
    // line's total would not fit the steps reported.
    return recipe.recogniserEpochs * batchesOf(recipe.userRows + recipe.realRows + recipe.renderedRows, recogniserBatch);
}

void fineTune(const std::string& startFolder, const RealPhotoSet& user, const std::vector<RealField>& userFields,
              const MixPhotos& mix, const AdaptRecipe& recipe, uint64_t seed, int threads, const std::string& folder,
              const std::function<void()>& stepDone, std::ostream& log) {
    fs::create_directories(folder);
    adaptRecogniser(startFolder, user, mix, recipe, seed, threads, folder, stepDone, log);
    // Starting models without a row finder are accepted and nothing is copied for them.
    // Overwriting lets the folder already hold these files, where copy_file would otherwise throw.
    if (reader::hasRowFinder(startFolder))
        for (const char* name : {reader::finderDescription, reader::finderWeights})
            fs::copy_file(fs::path(startFolder) / name, fs::path(folder) / name, fs::copy_options::overwrite_existing);
    fitAdaptedScorer(folder, userFields, mix.validation, recipe.userScorerWeight, threads);
}

}  // namespace readout::train
