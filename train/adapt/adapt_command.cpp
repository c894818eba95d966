/*
 * Runs one adaptation from a labels file to a finished model folder. The user's photos are loaded
 * and their rows placed, the starting models are scored on them, then one model set is trained per
 * fold and scored on the photos it was not given, and last one set is trained on all of them. The
 * counts gathered on the way fill a single AdaptReport, which feeds both the console text and the
 * card. Everything is written to a work folder that its destructor deletes unless the final rename
 * has happened, so a throw or a refusal needs no cleanup of its own.
 */
#include "adapt_command.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "adapt_report.h"
#include "folds.h"
#include "mix_photos.h"
#include "photo_verdicts.h"
#include "progress_line.h"
#include "random_source.h"
#include "reading_scorer.h"
#include "row_finder.h"
#include "row_recogniser.h"
#include "rows/row_harvest.h"
#include "user_photos.h"

namespace readout::train {

namespace {

namespace fs = std::filesystem;

// Each fold's seed is mixed from options.seed, this stream and the fold's number, while the final
// training on all photos takes options.seed itself.
constexpr uint64_t foldSeedStream = 97;
constexpr const char* cardName = "README.md";
constexpr const char* foldsFolder = "folds";

// A folder being written, removed unless kept: a run that fails leaves nothing behind.
struct TemporaryFolder {
    fs::path path;
    bool kept = false;
    ~TemporaryFolder() {
        // The error_code overload reports a failed removal instead of throwing; an exception
        // leaving this destructor would end the process, possibly while another one is being
        // handled.
        std::error_code ignored;
        if (!kept) fs::remove_all(path, ignored);
    }
};

fs::path outputPath(const std::string& output) {
    fs::path path = fs::path(output).lexically_normal();
    // A trailing slash survives normalising and leaves an empty filename: "models/new/" becomes
    // "models/new" here. The work folder's name is built from that filename.
    if (path.filename().empty()) path = path.parent_path();
    // "." is also what a path such as "a/.." normalises to.
    if (path.empty() || path == ".") throw std::runtime_error("--output names no folder");
    return path;
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string secondsText(double seconds) { return std::to_string(static_cast<long>(seconds + 0.5)) + " s"; }

// The user's placed photos among those chosen, as the trainers take them (forTraining).
RealPhotoSet userSet(const UserPhotos& photos, const std::vector<RealField>& chosen) {
    RealPhotoSet set;
    for (const RealField& field : chosen) {
        if (!field.placed) continue;
        std::vector<RealField> ready = {field};
        // A chosen, placed field must have its image in photos.images, since at() throws
        // otherwise. The image returned here replaces the original, so readyForTraining is given
        // its size and not the original's.
        const cv::Mat image = forTraining(photos.images.at(field.path), ready);
        set.images.emplace(field.path, image);
        readyForTraining(ready[0], image.size(), set.digitBoxes);
        set.training.push_back(std::move(ready[0]));
    }
    return set;
}

// Places each photo not yet placed through its label, read by the models of folder; how many it placed.
int placeThroughLabels(std::vector<RealField>& fields, const std::string& folder, int threads) {
    std::vector<RealField> waiting;
    for (const RealField& field : fields)
        if (!field.placed) waiting.push_back(field);
    const std::vector<HarvestedRow> rows = harvestedRowsOf(waiting, folder, threads, true);
    // Rows are matched to fields by path, and a row with empty text counts as not found. The map
    // points into rows, which must therefore stay unchanged until the loop below is done.
    std::map<std::string, const HarvestedRow*> byPath;
    for (const HarvestedRow& row : rows)
        if (!row.text.empty()) byPath[row.path] = &row;
    int placed = 0;
    for (RealField& field : fields) {
        const auto row = byPath.find(field.path);
        // A field already placed keeps its position and is not counted again.
        if (field.placed || row == byPath.end()) continue;
        placeHarvested(field, *row->second);
        ++placed;
    }
    return placed;
}

// Every file of the start's that adapting does not write (the glyph network, say), but its card and logs.
void copyTheRest(const std::string& start, const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(start)) {
        const fs::path name = entry.path().filename();
        const std::string extension = name.extension().string();
        // Files already in the folder win, so this has to run after fineTune has written the
        // retrained ones.
        if (!entry.is_regular_file() || fs::exists(folder / name)) continue;
        if (extension == ".prototxt" || extension == ".caffemodel" || name == reader::scorerFileName)
            fs::copy_file(entry.path(), folder / name);
    }
}

}  // namespace

bool runAdapt(const AdaptOptions& options, std::ostream& log) {
    const auto started = std::chrono::steady_clock::now();
    const fs::path output = outputPath(options.output);
    // Checked before any photo is loaded, so that a refusal comes at once and not after the
    // training.
    if (fs::exists(output) && !options.force)
        throw std::runtime_error(output.string() + " exists: name another folder, or --force to replace it");

    AdaptReport report;
    report.labels = options.labels;
    report.start = options.start;
    report.real = options.real.folder;
    report.holdOut = options.real.holdOut;
    report.seed = options.seed;
    report.threads = options.threads;
    report.recipe = options.recipe;
    report.when = utcNow();

    UserPhotos photos = loadUserPhotos(options.labels, options.threads);
    // The three groups together make up the listed photos: 20 usable, 2 not decoded and 1 skipped
    // give 23.
    report.listed = static_cast<int>(photos.fields.size() + photos.undecodable.size() + photos.skipped.size());
    report.usable = static_cast<int>(photos.fields.size());
    report.undecodable = static_cast<int>(photos.undecodable.size());
    report.skipped = static_cast<int>(photos.skipped.size());
    for (const std::string& path : photos.undecodable) log << "skipped, not decoded: " << path << "\n";
    for (const std::string& why : photos.skipped) log << "skipped, not one number: " << why << "\n";
    log << options.labels << ": " << report.usable << " usable photos of " << report.listed << "\n";
    if (report.usable < minUsablePhotos)
        throw std::runtime_error(options.labels + ": " + std::to_string(report.usable) +
                                 " usable photos; adapting needs at least " + std::to_string(minUsablePhotos));

    // Nothing of the output is written before it is complete: everything goes into a hidden folder beside it.
    TemporaryFolder work{output.parent_path() / ("." + output.filename().string() + ".adapting-" +
                                                 std::to_string(::getpid()))};
    // A killed process never runs the destructor and process ids are reused, so a folder of this
    // very name may be left from an earlier run.
    fs::remove_all(work.path);
    fs::create_directories(work.path);

    // Counted before placeThroughLabels sets further fields to placed; afterwards the crops could
    // no longer be told from the harvested rows.
    for (const RealField& field : photos.fields) report.crops += field.placed;
    report.harvested = placeThroughLabels(photos.fields, options.start, options.threads);
    log << "rows known: " << report.crops << " crops, " << report.harvested << " found through their labels, "
        << report.usable - report.crops - report.harvested << " not found\n";
    if (report.crops + report.harvested == 0)
        throw std::runtime_error("the starting models read no photo as its label says: there is no row to learn from");

    if (options.real.folder.empty())
        log << "no real-train folder (--real FOLDER): adapting with rendered rows and fronts only, nothing to measure forgetting on\n";
    const MixPhotos mix =
        loadMixPhotos(options.real, options.start, mixPhotosPerSource, options.seed, options.threads, log);
    report.validationPhotos = static_cast<int>(mix.validation.size());
    // Measured on every usable photo, placed or not. The folds together test the same photos,
    // which makes startRight and adaptedRight directly comparable.
    report.startRight = rightCount(readPhotos(photos.fields, options.start, options.threads));
    report.validationBefore = rightCount(readPhotos(mix.validation, options.start, options.threads));
    log << "the starting models read " << countAndShare(report.startRight, report.usable) << " of your photos ("
        << secondsText(secondsSince(started)) << ")\n";

    report.folds = adaptFolds;
    // fold[i] belongs to photos.fields[i]. As minUsablePhotos is no smaller than adaptFolds, each
    // fold has at least one photo to test: 5 photos give 4 to train on and 1 to test, five times
    // over.
    const std::vector<int> fold = foldsOf(photos.fields.size(), report.folds, options.seed);
    // One more training than there are folds, for the final one on all photos. The default recipe
    // takes 150 steps per training, so five folds make 150 * 6 = 900.
    ProgressLine progress = startProgressLine(fineTuneSteps(options.recipe) * (report.folds + 1));
    const auto step = [&] { advanceProgressLine(progress); };
    std::ostringstream trainingLog;  // each epoch's loss, kept out of the way
    for (int k = 0; k < report.folds; ++k) {
        setProgressStage(progress, "fold " + std::to_string(k + 1) + " of " + std::to_string(report.folds));
        std::vector<RealField> trained, tested;
        // The tested photos stay out of both the recogniser's rows and the scorer's fit, as
        // fineTune gets only the trained ones.
        for (size_t i = 0; i < photos.fields.size(); ++i) (fold[i] == k ? tested : trained).push_back(photos.fields[i]);
        const std::string folder = (work.path / foldsFolder / std::to_string(k)).string();
        fineTune(options.start, userSet(photos, trained), trained, mix, options.recipe,
                 mixSeed(options.seed, foldSeedStream, static_cast<uint64_t>(k)), options.threads, folder, step,
                 trainingLog);
        const int right = rightCount(readPhotos(tested, folder, options.threads));
        // Each photo is tested in exactly one fold, so the sum over the folds is a count out of
        // all usable photos.
        report.adaptedRight += right;
        noteAboveProgress(progress, log,
                          "fold " + std::to_string(k + 1) + ": " + countAndShare(right, static_cast<int>(tested.size())) +
                              " read right (" + secondsText(secondsSince(started)) + ")\n");
    }
    // The work folder becomes the output as it stands, so the fold models have to go before the
    // rename.
    fs::remove_all(work.path / foldsFolder);

    setProgressStage(progress, "all your photos");
    fineTune(options.start, userSet(photos, photos.fields), photos.fields, mix, options.recipe, options.seed,
             options.threads, work.path.string(), step, trainingLog);
    endProgressLine(progress);
    // These models were trained on the same photos, so the verdicts serve only to find doubtful
    // labels and do not enter the measured gain. A photo is listed when none of its readings
    // matches; one whose second reading matches is not.
    const std::vector<PhotoVerdict> verdicts = readPhotos(photos.fields, work.path.string(), options.threads);
    for (size_t i = 0; i < verdicts.size(); ++i)
        if (!verdicts[i].anyRight)
            report.doubtful.push_back({photos.fields[i].path, photos.fields[i].label, verdicts[i].read});
    report.validationAfter = rightCount(readPhotos(mix.validation, work.path.string(), options.threads));
    report.seconds = secondsSince(started);
    log << reportLines(report);

    // A tie counts as no gain: 15 right before and 15 after writes nothing unless forced. On
    // return the destructor of work removes the trained models.
    if (report.adaptedRight <= report.startRight && !options.force) {
        log << "adapting reads your photos no better than the starting models: nothing written (--force writes it "
               "all the same)\n";
        return false;
    }
    copyTheRest(options.start, work.path);
    std::ofstream(work.path / cardName) << modelCard(report);
    // A rename cannot put a folder over one that still holds files, so the old output is removed
    // first, and only once the new folder is complete with its card.
    if (fs::exists(output)) fs::remove_all(output);
    // The work folder lies in the output's parent folder, which keeps this a rename within one
    // directory instead of a copy.
    fs::rename(work.path, output);
    work.kept = true;
    log << "wrote " << output.string() << " in " << secondsText(secondsSince(started)) << "\n";
    return true;
}

}  // namespace readout::train
