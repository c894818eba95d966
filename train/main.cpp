// readout-train: renders labelled scenes, harvests the images the pipeline hands the network, trains the glyph
// network, checks its export and writes it; also renders scene sets and examples, and measures a network.
#include <cstdlib>
#include <iostream>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <opencv2/imgcodecs.hpp>


#include "adapt_command.h"
#include "evaluate_labels.h"
#include "finder_trainer.h"
#include "recogniser_trainer.h"
#include "scorer_trainer.h"
#include "explain.h"
#include "forward_timing.h"
#include "fronts/front_files.h"
#include "rows/real_photos.h"
#include "rows/row_harvest.h"
#include "rows/row_files.h"
#include "scene_evaluation.h"
#include "scene_set.h"
#include "trainer.h"

namespace {

constexpr int benchmarkPasses = 20000;

// Printed whole whenever parse returns false. There is no help flag of its own: an unknown flag
// such as --help ends up here too, with exit code 2.
const char* usage =
    "usage:\n"
    "  readout-train [--scenes N] [--rounds R] [--epochs E] [--early-epochs E] [--seed S] [--threads T]\n"
    "                [--output PREFIX]\n"
    "      train and write PREFIX.prototxt and PREFIX.caffemodel (default models/readout); the networks of the\n"
    "      rounds before the last train for --early-epochs\n"
    "  readout-train --recogniser [--rows N] [--real-rows N] [--real FOLDER] [--harvested FILE]\n"
    "                [--hold-out SOURCE] [--only-labelled-points] [--epochs E] [--seed S] [--threads T]\n"
    "                [--output FOLDER]\n"
    "      train the row recogniser on N rendered rows and N real rows (cut from the photos of FOLDER, with the\n"
    "      rows harvested for those without boxes; a held-out source only validates) per epoch and write\n"
    "      FOLDER/row-recogniser.prototxt and .caffemodel (default models); --only-labelled-points leaves out\n"
    "      the real rows whose labels do not name their points\n"
    "  readout-train --finder [--fronts N] [--real-examples N] [--real FOLDER] [--harvested FILE]\n"
    "                [--hold-out SOURCE] [--validation-fronts N] [--epochs E] [--seed S] [--threads T]\n"
    "                [--output FOLDER]\n"
    "      train the row finder on N rendered device fronts and N changed real photos (of FOLDER) per epoch and\n"
    "      write FOLDER/row-finder.prototxt and .caffemodel (default models)\n"
    "  readout-train --scorer --real FOLDER [--harvested FILE] [--hold-out SOURCE] [--model FOLDER]\n"
    "                [--threads T] [--output FOLDER]\n"
    "      train the reading scorer on the readings of the reader of --model (default models) of the real photos'\n"
    "      validation part and write reading-scorer.txt into --output (default: the model folder)\n"
    "  readout-train --adapt LABELS.tsv --output FOLDER [--from MODELS] [--real FOLDER] [--hold-out SOURCE]\n"
    "                [--seed S] [--threads T] [--force]\n"
    "      adapt the learned reader of MODELS (default models) to the photos LABELS.tsv lists (path, expected,\n"
    "      optionally mode, default exact), mixed with the real photos of --real (when named)\n"
    "      and rendered ones; report folds of those photos against the starting models and write the adapted\n"
    "      model folder with its card (--force: replace FOLDER, or write it though the folds read no better)\n"
    "  readout-train --render-scenes N FOLDER [--seed S]   held-out scenes with labels.tsv\n"
    "  readout-train --render-examples FOLDER [--seed S]   a few example images with expected.tsv\n"
    "  readout-train --render-rows N FOLDER [--seed S]     rendered number rows with labels.tsv\n"
    "  readout-train --render-fronts N FOLDER [--seed S]   rendered device fronts with their main rows in labels.tsv\n"
    "  readout-train --harvest REALTRAIN FILE [--model FOLDER] [--threads T]\n"
    "      read the photos labelled without boxes with the learned reader of FOLDER (default models) and write the\n"
    "      rows of the readings their labels allow to FILE\n"
    "  readout-train --validation-labels REALTRAIN FILE   a labels file of the validation part's photos\n"
    "  readout-train --cut-real-rows REALTRAIN FOLDER [--harvested FILE] [--seed S]\n"
    "      the placed fields of real photos as rows\n"
    "  readout-train --real-photos REALTRAIN FOLDER [--close-ups] [--seed S]\n"
    "      the real photos whole (or close-ups of their fields, 1280 wide), each expected to read its tallest field\n"
    "  readout-train --evaluate LABELS.tsv [--model PREFIX] [--sources A,B] [--failures]\n"
    "      read every image of a labels file (or of the named sources), print accuracy per source\n"
    "  readout-train --evaluate-scenes N [--model PREFIX] [--seed S]  held-out scenes: read, ceiling\n"
    "  readout-train --explain IMAGE [--model PREFIX]      what each stage found in one image\n"
    "  readout-train --benchmark [--model PREFIX]          time one forward pass\n";

// Holds what the command line sets, for all commands at once. Flags write mostly into the
// trainer's options, and parse then copies the shared values to the other option sets. The path
// fields serve several purposes: labels may be a labels file, a single image or the folder of real
// photos, and folder may be an output file.
struct Arguments {
    readout::train::TrainerOptions trainer;
    readout::train::RecogniserTrainerOptions recogniser;
    readout::train::FinderTrainerOptions finder;
    // Stays in place when no command flag is given. main has no branch for this name and reaches
    // training through its last else, so a new command needs its own branch there or it would
    // start training.
    std::string command = "train";
    std::string folder;
    std::string labels;
    // A file prefix, not a folder. learnedModels compares against this same text to tell whether a
    // model was named, so the two must change together.
    std::string model = "models/readout";
    int count = 0;
    std::string sources;
    bool failures = false;
    bool closeUps = false;
    readout::train::AdaptOptions adapt;
    // Lets parse tell a chosen thread count from the trainer's default, which adapt must not
    // inherit.
    bool threadsGiven = false;
};

// The learned reader's model folder: --model, or the folder of the default glyph network when none is named.
std::string learnedModels(const Arguments& a) { return a.model == "models/readout" ? "models" : a.model; }

// Text without a leading number gives 0, which the last check in parse turns down for scenes,
// rounds, epochs and threads.
int toInt(const char* text) { return std::atoi(text); }

// Reads the flags from left to right, then spreads shared values and checks ranges. A later flag
// overrides an earlier one, so of two command flags the last decides. False means an unknown flag,
// a missing value or a count out of range, and main answers with the usage text.
bool parse(int argc, char** argv, Arguments& a) {
    bool epochsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value flag at the very end fails its own condition and falls through to the closing
        // else, so a missing value is rejected like an unknown flag.
        const bool hasValue = i + 1 < argc;
        if (arg == "--scenes" && hasValue) {
            // The increment consumes the value, so the loop carries on at the next flag.
            a.trainer.scenes = toInt(argv[++i]);
        } else if (arg == "--rounds" && hasValue) {
            a.trainer.rounds = toInt(argv[++i]);
        } else if (arg == "--epochs" && hasValue) {
            a.trainer.training.epochs = toInt(argv[++i]);
            // Noted because the recogniser and the finder keep their own epoch defaults unless the
            // flag was given.
            epochsGiven = true;
        } else if (arg == "--early-epochs" && hasValue) {
            a.trainer.earlyEpochs = toInt(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            // Parsed apart from toInt so that seeds beyond the range of int are kept.
            a.trainer.training.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--threads" && hasValue) {
            // One flag sets both counts: the training threads, copied to the other trainers below,
            // and the harvest threads, which main also passes to rendering and evaluation.
            a.trainer.training.threads = a.trainer.harvestThreads = toInt(argv[++i]);
            a.threadsGiven = true;
        } else if (arg == "--adapt" && hasValue) {
            a.command = "adapt";
            a.adapt.labels = argv[++i];
        } else if (arg == "--from" && hasValue) {
            a.adapt.start = argv[++i];
        } else if (arg == "--force") {
            a.adapt.force = true;
        } else if (arg == "--output" && hasValue) {
            // Adapt and the scorer have no assignment here; they take their output from the
            // trainer's value later, after comparing it with the default.
            a.trainer.output = a.recogniser.output = a.finder.output = argv[++i];
        } else if (arg == "--recogniser") {
            a.command = "recogniser";
        } else if (arg == "--scorer") {
            a.command = "scorer";
        } else if (arg == "--finder") {
            a.command = "finder";
        } else if (arg == "--fronts" && hasValue) {
            a.finder.renderedFronts = toInt(argv[++i]);
        } else if (arg == "--validation-fronts" && hasValue) {
            a.finder.validationFronts = toInt(argv[++i]);
        } else if (arg == "--real-examples" && hasValue) {
            a.finder.realExamples = toInt(argv[++i]);
        } else if (arg == "--rows" && hasValue) {
            a.recogniser.renderedRows = toInt(argv[++i]);
        } else if (arg == "--real-rows" && hasValue) {
            a.recogniser.realRows = toInt(argv[++i]);
        } else if (arg == "--real" && hasValue) {
            // The scorer and adapt read the recogniser's copy of these real photo settings, so
            // this one assignment serves them as well.
            a.recogniser.real.folder = a.finder.real.folder = argv[++i];
        } else if (arg == "--harvested" && hasValue) {
            a.recogniser.real.harvested = a.finder.real.harvested = argv[++i];
        } else if (arg == "--only-labelled-points") {
            a.recogniser.onlyLabelledPoints = true;
        } else if (arg == "--hold-out" && hasValue) {
            a.recogniser.real.holdOut = a.finder.real.holdOut = argv[++i];
        } else if (arg == "--model" && hasValue) {
            // A file prefix for the commands that load the glyph network, but a folder for those
            // that go through learnedModels.
            a.model = argv[++i];
        } else if (arg == "--render-scenes" && i + 2 < argc) {
            // Two values must follow, hence the test on i + 2: with argc 4 and the flag at index 1
            // they sit at 2 and 3, and 3 < 4 holds. Separate statements fix which one is read
            // first.
            a.command = "scenes";
            a.count = toInt(argv[++i]);
            a.folder = argv[++i];
        } else if (arg == "--render-rows" && i + 2 < argc) {
            a.command = "rows";
            a.count = toInt(argv[++i]);
            a.folder = argv[++i];
        } else if (arg == "--render-fronts" && i + 2 < argc) {
            a.command = "fronts";
            a.count = toInt(argv[++i]);
            a.folder = argv[++i];
        } else if (arg == "--real-photos" && i + 2 < argc) {
            a.command = "real-photos";
            a.labels = argv[++i];
            a.folder = argv[++i];
        } else if (arg == "--close-ups") {
            a.closeUps = true;
        } else if (arg == "--harvest" && i + 2 < argc) {
            // Here labels takes the folder of real photos and folder the file to write; main moves
            // the first into the recogniser's real photo settings.
            a.command = "harvest";
            a.labels = argv[++i];
            a.folder = argv[++i];
        } else if (arg == "--validation-labels" && i + 2 < argc) {
            a.command = "validation-labels";
            a.labels = argv[++i];
            a.folder = argv[++i];
        } else if (arg == "--cut-real-rows" && i + 2 < argc) {
            a.command = "real-rows";
            a.labels = argv[++i];
            a.folder = argv[++i];
        } else if (arg == "--evaluate-scenes" && hasValue) {
            a.command = "evaluate-scenes";
            a.count = toInt(argv[++i]);
        } else if (arg == "--render-examples" && hasValue) {
            a.command = "examples";
            a.folder = argv[++i];
        } else if (arg == "--evaluate" && hasValue) {
            a.command = "evaluate";
            a.labels = argv[++i];
        } else if (arg == "--explain" && hasValue) {
            // The path of the image to explain travels in labels.
            a.command = "explain";
            a.labels = argv[++i];
        } else if (arg == "--sources" && hasValue) {
            a.sources = argv[++i];
        } else if (arg == "--failures") {
            a.failures = true;
        } else if (arg == "--benchmark") {
            a.command = "benchmark";
        } else {
            return false;
        }
    }
    // The copying waits until all flags are read, so --seed or --threads works the same before or
    // after the command flag. An option set left out here would keep its own defaults whatever the
    // user typed.
    a.recogniser.threads = a.trainer.training.threads;
    a.recogniser.training.threads = a.trainer.training.threads;
    a.recogniser.training.seed = a.trainer.training.seed;
    a.finder.threads = a.finder.training.threads = a.trainer.training.threads;
    a.finder.training.seed = a.trainer.training.seed;
    // The default prefix stands for no --output at all, so adapt gets an empty folder, which the
    // check below refuses. Typing models/readout explicitly has the same effect.
    a.adapt.output = a.trainer.output == "models/readout" ? "" : a.trainer.output;
    a.adapt.seed = a.trainer.training.seed;
    // Unlike the recogniser and finder above, adapt keeps its own thread default when the flag is
    // absent.
    if (a.threadsGiven) a.adapt.threads = a.trainer.training.threads;
    a.adapt.real = a.recogniser.real;
    if (a.command == "adapt" && a.adapt.output.empty()) return false;
    if (epochsGiven) a.recogniser.training.epochs = a.finder.training.epochs = a.trainer.training.epochs;
    // Runs for every command, not just --finder. Either source may be 0 but not both: 0 fronts
    // with 500 real examples passes, 0 with 0 fails. Negative counts are refused first, so they
    // cannot cancel out in the sum.
    if (a.finder.renderedFronts < 0 || a.finder.realExamples < 0 || a.finder.validationFronts < 0 ||
        a.finder.renderedFronts + a.finder.realExamples == 0)
        return false;
    // The same rule for the recogniser's rows: rendered or real ones alone will do.
    if (a.recogniser.renderedRows < 0 || a.recogniser.realRows < 0 ||
        a.recogniser.renderedRows + a.recogniser.realRows == 0)
        return false;
    // Also applies to commands that train nothing, so --benchmark --epochs 0 prints the usage
    // text.
    return a.trainer.scenes > 0 && a.trainer.rounds > 0 && a.trainer.training.epochs > 0 && a.trainer.earlyEpochs > 0 &&
           a.trainer.training.threads > 0;
}

// Expects both files under one prefix: models/readout means models/readout.prototxt and
// models/readout.caffemodel. OpenCV throws when it cannot open them, and main reports that.
cv::dnn::Net loadModel(const std::string& prefix) {
    return cv::dnn::readNetFromCaffe(prefix + ".prototxt", prefix + ".caffemodel");
}

}  // namespace

// Parses the command line and runs exactly one command. Returns 0 on success, 1 when a trainer
// reports false or something throws, and 2 when the command line is refused, so scripts can tell a
// wrong call from a failed run.
int main(int argc, char** argv) {
    Arguments a;
    if (!parse(argc, argv, a)) {
        std::cerr << usage;
        return 2;
    }
    // The trainer runs its own threads; OpenCV's would only compete with them.
    cv::setNumThreads(1);
    try {
        if (a.command == "scenes") {
            readout::train::writeSceneSet(a.folder, a.count, a.trainer.training.seed, a.trainer.harvestThreads);
        } else if (a.command == "rows") {
            readout::train::writeRenderedRows(a.folder, a.count, a.trainer.training.seed, a.trainer.harvestThreads);
        } else if (a.command == "fronts") {
            readout::train::writeRenderedFronts(a.folder, a.count, a.trainer.training.seed, a.trainer.harvestThreads);
        } else if (a.command == "real-photos") {
            readout::train::writeRealPhotos(a.labels, a.folder, a.closeUps, a.trainer.training.seed, std::cout);
        } else if (a.command == "harvest") {
            // The command's own folder argument replaces whatever --real set, while --harvested
            // and --hold-out stay in force.
            a.recogniser.real.folder = a.labels;
            readout::train::harvestRows(a.recogniser.real, learnedModels(a), a.folder, a.trainer.harvestThreads,
                                        std::cout);
        } else if (a.command == "validation-labels") {
            readout::train::writeValidationLabels(a.labels, a.folder, std::cout);
        } else if (a.command == "real-rows") {
            a.recogniser.real.folder = a.labels;
            readout::train::writeRealRows(a.recogniser.real, a.folder, a.trainer.training.seed,
                                          a.trainer.harvestThreads, std::cout);
        } else if (a.command == "examples") {
            readout::train::writeExamples(a.folder, a.trainer.training.seed);
        } else if (a.command == "evaluate") {
            readout::train::evaluateLabels(a.labels, a.sources, a.model, a.trainer.harvestThreads, std::cout, a.failures);
        } else if (a.command == "evaluate-scenes") {
            readout::train::evaluateScenes(a.count, a.trainer.training.seed, a.model, a.trainer.harvestThreads,
                                           std::cout);
        } else if (a.command == "explain") {
            cv::dnn::Net net = loadModel(a.model);
            // imread reports failure with an empty image, not an exception, so the check below
            // turns it into one before any stage sees it.
            const cv::Mat image = cv::imread(a.labels, cv::IMREAD_GRAYSCALE);
            if (image.empty()) throw std::runtime_error("cannot read " + a.labels);
            readout::train::explainImage(image, net, std::cout);
        } else if (a.command == "benchmark") {
            cv::dnn::Net net = loadModel(a.model);
            // Loading happens before the timing call, so it is not part of the figure.
            std::cout << "one forward pass: " << readout::train::medianForwardMicroseconds(net, benchmarkPasses)
                      << " microseconds (median of " << benchmarkPasses << ")\n";
        } else if (a.command == "finder") {
            if (!readout::train::runFinderTrainer(a.finder, std::cout)) return 1;
        } else if (a.command == "scorer") {
            readout::train::ScorerTrainerOptions scorer;
            scorer.real = a.recogniser.real;
            scorer.models = learnedModels(a);
            // Without --output the scorer goes next to the models it was trained for: --model m
            // writes into m, and adding --output out writes into out instead.
            scorer.output = a.trainer.output == "models/readout" ? scorer.models : a.trainer.output;
            scorer.threads = a.trainer.harvestThreads;
            if (!readout::train::runScorerTrainer(scorer, std::cout)) return 1;
        } else if (a.command == "adapt") {
            if (!readout::train::runAdapt(a.adapt, std::cout)) return 1;
        } else if (a.command == "recogniser") {
            if (!readout::train::runRecogniserTrainer(a.recogniser, std::cout)) return 1;
        } else if (!readout::train::runTrainer(a.trainer, std::cout)) {
            // The condition above has already run the training; this return covers only its
            // failure. As the last else of the chain it has to stay behind all named commands.
            return 1;
        }
    } catch (const std::exception& e) {
        // OpenCV's and LibTorch's exceptions derive from std::exception, so their failures also
        // end as a message and exit code 1, not as an abort.
        std::cerr << "readout-train: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
