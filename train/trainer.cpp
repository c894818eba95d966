/*
 * Alternates between harvesting labelled images from generated scenes and training a network on
 * everything gathered so far. Each round's network becomes the harvester of the next, while the
 * first round starts from a rejecting network because none is trained yet. Training images
 * accumulate over the rounds and are rebalanced before each training; held-out images are replaced
 * every round. A network must reproduce libtorch's outputs when loaded in OpenCV before it may
 * harvest again or be written.
 */
#include "trainer.h"

#include <chrono>
#include <iomanip>

#include "caffe/caffe_writer.h"
#include "export_check.h"
#include "harvest.h"
#include "rejecting_network.h"
#include "report.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

constexpr int validationEvery = 10;          // scenes i with i % 10 == 9 are held out for validation
constexpr double noCharacterShare = 0.6;    // at most this share of the training images are "no character"
constexpr size_t checkInputCount = 256;
constexpr double exportTolerance = 1e-5;

std::vector<Sample> harvestRound(int round, const TrainerOptions& options, const caffe::Network* network) {
    // Rounds use disjoint index ranges: with 4000 scenes, round 1 covers 4000 to 7999, so no scene
    // index repeats.
    const int first = round * options.scenes;
    std::vector<std::vector<Sample>> perScene(options.scenes);
    std::vector<cv::dnn::Net> nets;
    // One net per worker, since a forward pass changes the net's internal state and cannot be
    // shared between threads.
    for (int w = 0; w < options.harvestThreads; ++w) nets.push_back(loadWithOpenCV(network ? *network : rejectingNetwork()));
    forEachIndex(first, options.scenes, options.harvestThreads, [&](int index, int worker) {
        const Scene scene = streamScene(options.training.seed, SceneStream::training, index);
        // Each scene has its own slot, so workers need no lock and the sample order doesn't depend
        // on thread timing.
        perScene[index - first] = harvestScene(scene, index, nets[worker], network == nullptr);
    });
    size_t total = 0;
    for (const std::vector<Sample>& s : perScene) total += s.size();
    std::vector<Sample> samples;
    samples.reserve(total);
    // Each scene's images are let go as soon as they are copied, so that a round is held about once.
    for (std::vector<Sample>& s : perScene) {
        samples.insert(samples.end(), s.begin(), s.end());
        std::vector<Sample>().swap(s);
    }
    return samples;
}

// Splits by scene, not by image, so images of one scene never land on both sides.
bool isValidation(const Sample& s) { return s.scene % validationEvery == validationEvery - 1; }

// Keeps every character image and an evenly spread subset of the "no character" ones.
std::vector<Sample> balanced(const std::vector<Sample>& samples) {
    size_t characters = 0;
    for (const Sample& s : samples) characters += s.label != noCharacterClass;
    const size_t others = samples.size() - characters;
    // With 100 characters and 300 others, allowed is 100 * 0.6 / 0.4 = 150 and keep is 0.5; the
    // 150 kept are 60% of 250. Without characters, keep is 0 and the result is empty.
    const double allowed = characters * noCharacterShare / (1.0 - noCharacterShare);
    const double keep = others > allowed ? allowed / others : 1.0;
    std::vector<Sample> out;
    double credit = 0.0;
    for (const Sample& s : samples) {
        if (s.label != noCharacterClass) {
            out.push_back(s);
            continue;
        }
        // Carries the fraction over: at keep 0.5 the second, fourth, sixth and so on are taken,
        // without random numbers.
        credit += keep;
        if (credit >= 1.0) {
            credit -= 1.0;
            out.push_back(s);
        }
    }
    return out;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

bool runTrainer(const TrainerOptions& options, std::ostream& log) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<Sample> training;
    std::vector<Sample> validation;
    caffe::Network network;
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<Sample> harvest = harvestRound(round, options, round == 0 ? nullptr : &network);
        log << "round " << round + 1 << ": " << options.scenes << " scenes harvested, " << harvest.size()
            << " images (" << std::fixed << std::setprecision(1) << secondsSince(start) << " s)\n";
        printCounts(harvest, log);
        validation.clear();
        training.reserve(training.size() + harvest.size());  // grown once, not doubled on the way
        for (const Sample& s : harvest) (isValidation(s) ? validation : training).push_back(s);
        std::vector<Sample>().swap(harvest);

        // Drawn afresh from all rounds; the full set stays in training, so an image skipped now
        // can be picked later.
        const std::vector<Sample> used = balanced(training);
        log << "training on " << used.size() << " images of " << training.size() << " harvested so far\n";
        std::vector<Sample> check = validation;
        check.insert(check.end(), used.begin(), used.end());
        // Held-out images come first and training images only fill up: 200 held-out ones leave
        // room for 56.
        check.resize(std::min(checkInputCount, check.size()));
        // Hides the sample vector of the same name until the end of the loop body.
        TrainingOptions training = options.training;
        // By default the rounds train for 3, 3 and 10 epochs.
        if (round + 1 < options.rounds) training.epochs = std::min(training.epochs, options.earlyEpochs);
        TrainedNetwork trained = trainNetwork(used, validation, check, training, log);

        cv::dnn::Net exported = loadWithOpenCV(trained.network);
        const double difference = largestOutputDifference(exported, check, trained.checkProbabilities);
        log << "export check: largest difference between OpenCV and libtorch on " << check.size() << " inputs "
            << std::scientific << std::setprecision(2) << difference << std::fixed << "\n";
        // Negated so that a NaN difference fails too.
        if (!(difference <= exportTolerance)) {
            log << "export check FAILED (tolerance " << exportTolerance << ")\n";
            return false;
        }
        network = std::move(trained.network);
        log << "round " << round + 1 << " done (" << std::setprecision(1) << secondsSince(start) << " s)\n";
    }

    cv::dnn::Net final = loadWithOpenCV(network);
    log << "validation on the last round's held-out scenes:\n";
    printValidation(validation, final, log);
    caffe::writeNetwork(network, options.output + ".prototxt", options.output + ".caffemodel");
    log << "wrote " << options.output << ".prototxt and .caffemodel (" << std::setprecision(1)
        << secondsSince(start) << " s)\n";
    return true;
}

}  // namespace readout::train
