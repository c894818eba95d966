/*
 * Runs one whole training of the finder. The real photos are loaded and the validation views built
 * once, then trainFinder calls back for the examples of each epoch and returns the trained network
 * with check inputs and libtorch's outputs for them. That network is loaded into OpenCV, compared
 * on those inputs and scored again on the validation views. The files are written only after the
 * comparison has passed, then read back through the reader's own loader.
 */
#include "finder_trainer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "export_check.h"
#include "finder_validation.h"
#include "fronts/render_front.h"
#include "forward_plane.h"
#include "random_source.h"
#include "real_finder_samples.h"
#include "row_finder.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

// Each use of randomness has its own stream, so that the same index gives different seeds in each.
// The cuts of rendered fronts use frontStream + 100, so 171 is taken as well.
constexpr uint64_t frontStream = 71, realStream = 72, validationStream = 73;
constexpr double exportTolerance = 1e-4;

struct RealSplit {
    std::vector<FinderSample> training, validation, heldOutSource;
};

RealSplit loadRealSamples(const RealPhotoOptions& options, int threads, std::ostream& log) {
    RealSplit split;
    const RealPhotoSet set = loadRealPhotoSet(options, threads, log);
    split.training = realFinderSamples(set.training, set.images);
    split.validation = realFinderSamples(set.validation, set.images);
    split.heldOutSource = realFinderSamples(set.heldOutSource, set.images);
    log << "real photos for the finder: " << split.training.size() << " for training, " << split.validation.size()
        << " for validation, " << split.heldOutSource.size() << " held out\n";
    return split;
}

// Each index fills its own slot, so the threads need no lock and the order of the examples does
// not depend on which finishes first. For repeatable results make must draw its randomness from
// the index alone. The size is held at 0 or more because a negative count would turn into a huge
// size_t.
std::vector<FinderExample> examplesOf(int count, int threads, const std::function<FinderExample(int)>& make) {
    std::vector<FinderExample> examples(static_cast<size_t>(std::max(0, count)));
    forEachIndex(0, count, threads, [&](int i, int) { examples[static_cast<size_t>(i)] = make(i); });
    return examples;
}

}  // namespace

bool runFinderTrainer(const FinderTrainerOptions& options, std::ostream& log) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t seed = options.training.seed;
    const RealSplit real = loadRealSamples(options.real, options.threads, log);
    std::vector<FinderValidationSet> validation = {{"rendered", {}}, {"real", {}}};
    if (!real.heldOutSource.empty()) validation.push_back({"held-out " + options.real.holdOut, {}});
    // Set 2 exists only when there are held-out photos, and this loop has nothing to do otherwise.
    // Sets 0 and 1 are there even when they stay empty.
    for (const FinderSample& sample : real.heldOutSource) validation[2].views.push_back(finderView(sample));
    // The seeds depend on the index and not on the epoch, so the scores of all epochs are for the
    // same fronts.
    for (int i = 0; i < options.validationFronts; ++i)
        validation[0].views.push_back(finderView(renderFront(mixSeed(seed, validationStream, static_cast<uint64_t>(i)))));
    for (const FinderSample& sample : real.validation) validation[1].views.push_back(finderView(sample));

    const EpochExamples epochExamples = [&](int epoch) {
        // Each epoch has its own ten million indices: example 5 of epoch 2 is 20000005. A count
        // above that would repeat examples of the next epoch.
        const uint64_t first = static_cast<uint64_t>(epoch) * 10000000ull;
        std::vector<FinderExample> examples = examplesOf(options.renderedFronts, options.threads, [&](int i) {
            const uint64_t index = first + static_cast<uint64_t>(i);
            RandomSource random(mixSeed(seed, frontStream + 100, index));
            return finderExample(renderFront(mixSeed(seed, frontStream, index)), random);
        });
        // Without real photos the draw below would have the empty range 0 to -1.
        if (!real.training.empty()) {
            std::vector<FinderExample> cut = examplesOf(options.realExamples, options.threads, [&](int i) {
                RandomSource random(mixSeed(seed, realStream, first + static_cast<uint64_t>(i)));
                // Photos are drawn with replacement, so one may come up several times in an epoch,
                // each time with its own changes and cut.
                const FinderSample& sample =
                    real.training[static_cast<size_t>(random.integer(0, static_cast<int>(real.training.size()) - 1))];
                return finderExample(sample, random);
            });
            for (FinderExample& e : cut) examples.push_back(std::move(e));
        }
        return examples;
    };
    const TrainedFinder trained = trainFinder(epochExamples, validation, options.training, log);

    cv::dnn::Net net = loadWithOpenCV(trained.network);
    const double difference = largestForwardDifference(
        trained.checkInputs, trained.checkOutputs, [&](const cv::Mat& input) { return reader::forwardPlane(input, net); });
    log << "export check: largest difference between OpenCV and libtorch " << std::scientific << difference
        << std::defaultfloat << "\n";
    // Written as a negated <= so that a NaN difference fails too, which a plain > would let
    // through.
    if (!(difference <= exportTolerance)) return false;
    log << "validation through OpenCV:";
    for (const FinderValidationSet& set : validation)
        logFinderScore(log, set.name,
                       scoreFinder(set.views, [&](const cv::Mat& input) { return reader::forwardPlane(input, net).clone(); }));
    log << "\n";

    std::filesystem::create_directories(options.output);
    caffe::writeNetwork(trained.network, options.output + "/" + reader::finderDescription,
                        options.output + "/" + reader::finderWeights);
    std::string error;
    // A folder that cannot be loaded throws instead of returning false, since by now the files are
    // written.
    if (!reader::loadRowFinder(options.output, net, error)) throw std::runtime_error(error);
    log << "wrote " << options.output << "/" << reader::finderDescription << " and " << reader::finderWeights << " in "
        << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count() << " s\n";
    return true;
}

}  // namespace readout::train
