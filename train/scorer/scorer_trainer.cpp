/*
 * Trains the reading scorer, reports how it compares with the hand-set rules and writes it to a
 * file. Labelled photos are chosen and read into examples, foldedScorer fits on them, and its
 * out-of-fold best readings are counted against the rules' and, once calibrated, checked for
 * reliability. A held-out source, if there is one, is then read and judged by the finished scorer.
 * The file is written last and loaded again as a check.
 */
#include "scorer_trainer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>

#include "fit_scorer.h"
#include "reading_scorer.h"
#include "rows/real_photos.h"
#include "scorer_examples.h"

namespace readout::train {

namespace {

constexpr int reliabilityBins = 10;

// The two belong together: the photo number in an example, and in a top reading made from it, is
// an index into these photos. Looking it up in another Scored would give the wrong source.
struct Scored {
    std::vector<ScorerExample> examples;
    std::vector<RealField> photos;
};

Scored scoredPhotos(const std::vector<RealField>& fields, const std::string& models, int threads) {
    Scored scored;
    // The list from mainFields is kept, since the photo numbers count in that list and not in the
    // fields passed in.
    scored.photos = mainFields(fields);
    scored.examples = scorerExamples(scored.photos, models, threads);
    return scored;
}

std::vector<size_t> allOf(const std::vector<ScorerExample>& examples) {
    std::vector<size_t> all(examples.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
}

// Photos whose best reading is right, per source and in all, out of the photos read.
void logRight(std::ostream& log, const std::string& what, const Scored& scored, const std::vector<TopReading>& rules,
              const std::vector<TopReading>& scorer) {
    std::map<std::string, std::array<int, 3>> bySource;  // photos, rules right, scorer right
    // Counts photos rather than readings, so one without any reading still counts in the total and
    // is right for neither side.
    for (const RealField& photo : scored.photos) ++bySource[photo.source][0];
    for (const TopReading& t : rules) bySource[scored.photos[t.photo].source][1] += t.right;
    for (const TopReading& t : scorer) bySource[scored.photos[t.photo].source][2] += t.right;
    std::array<int, 3> all{};
    log << what << ": best reading right, by the rules and by the scorer\n";
    for (const auto& [source, c] : bySource) {
        log << "  " << std::setw(22) << std::left << source << std::right << std::setw(6) << c[0] << std::setw(6)
            << c[1] << std::setw(6) << c[2] << "\n";
        for (int i = 0; i < 3; ++i) all[i] += c[i];
    }
    log << "  " << std::setw(22) << std::left << "all" << std::right << std::setw(6) << all[0] << std::setw(6) << all[1]
        << std::setw(6) << all[2] << "\n";
}

// Groups the readings by confidence and compares each group's mean confidence with its share of
// right readings. The calibration error is the mean gap weighted by group size: groups of 30 and
// 10 readings with gaps of 0.1 and 0.3 give 0.15.
void logReliability(std::ostream& log, const std::vector<TopReading>& tops) {
    std::array<int, reliabilityBins> count{}, right{};
    std::array<double, reliabilityBins> sum{};
    for (const TopReading& t : tops) {
        // A confidence of 0.73 falls in bin 7; one of exactly 1 would fall in bin 10 and is put in
        // the last, 9.
        const int bin = std::min(reliabilityBins - 1, static_cast<int>(t.confidence * reliabilityBins));
        ++count[bin];
        right[bin] += t.right;
        sum[bin] += t.confidence;
    }
    double error = 0;
    log << "  confidence  readings  mean  right\n";
    for (int b = 0; b < reliabilityBins; ++b) {
        // An empty bin has no mean to divide out, and gets no row.
        if (count[b] == 0) continue;
        const double mean = sum[b] / count[b], share = static_cast<double>(right[b]) / count[b];
        error += std::abs(mean - share) * count[b] / std::max<size_t>(1, tops.size());
        log << "  " << std::fixed << std::setprecision(1) << b / 10.0 << "-" << (b + 1) / 10.0 << std::setw(10)
            << count[b] << std::setprecision(3) << std::setw(7) << mean << std::setw(7) << share << "\n";
    }
    log << "  calibration error " << std::setprecision(4) << error << std::defaultfloat << "\n";
}

}  // namespace

bool runScorerTrainer(const ScorerTrainerOptions& options, std::ostream& log) {
    const RealPhotoSet set = loadRealPhotoSet(options.real, options.threads, log);
    std::vector<RealField> validation = set.validation;
    // Unplaced photos join the validation part when heldOut picks their path. Those of the
    // held-out source stay out, or the scorer would learn from photos it is tested on below.
    for (const RealField& f : set.unplaced)
        if (heldOut(f.path) && f.source != options.real.holdOut) validation.push_back(f);
    const Scored scored = scoredPhotos(validation, options.models, options.threads);
    log << "scorer: " << scored.examples.size() << " readings of " << scored.photos.size() << " validation photos\n";
    // Thrown before the output folder is touched, so a scorer file already there stays as it was.
    if (scored.examples.empty()) throw std::runtime_error("no readings to train the scorer on");

    const std::vector<size_t> all = allOf(scored.examples);
    const FoldedScorer folded = foldedScorer(scored.examples, all, options.folds);
    const std::vector<TopReading>& outOfFoldTops = folded.outOfFoldTops;
    const Calibration& calibration = folded.calibration;
    const reader::ReadingScorer& scorer = folded.scorer;

    const std::vector<TopReading> ruleTops = topReadingsByRules(scored.examples, all);
    // Out-of-fold readings keep the comparison fair, as the final scorer has learned from these
    // photos. Their confidences need no calibration here, because only the right flags are
    // counted.
    logRight(log, "validation, out of fold", scored, ruleTops, outOfFoldTops);
    std::vector<TopReading> calibratedTops = outOfFoldTops;
    for (TopReading& top : calibratedTops) top.confidence = calibratedConfidence(calibration, top.confidence);
    log << "reliability of the best readings, out of fold, calibrated:\n";
    logReliability(log, calibratedTops);
    log << "reliability of the best readings by the rules:\n";
    logReliability(log, ruleTops);

    if (!set.heldOutSource.empty()) {
        std::vector<RealField> heldOutPhotos = set.heldOutSource;
        for (const RealField& f : set.unplaced)
            if (f.source == options.real.holdOut) heldOutPhotos.push_back(f);
        const Scored heldOutScored = scoredPhotos(heldOutPhotos, options.models, options.threads);
        const std::vector<size_t> every = allOf(heldOutScored.examples);
        // This scorer has the calibration in its weights already, so its confidences go to the
        // reliability table as they are.
        const std::vector<TopReading> heldOutTops = topReadings(heldOutScored.examples, every, scorer);
        logRight(log, "held-out " + options.real.holdOut, heldOutScored,
                 topReadingsByRules(heldOutScored.examples, every), heldOutTops);
        log << "reliability on the held-out source:\n";
        logReliability(log, heldOutTops);
    }

    std::filesystem::create_directories(options.output);
    const std::string path = (std::filesystem::path(options.output) / reader::scorerFileName).string();
    // The temporary stream is closed at the end of the statement, so the text is flushed before
    // the file is loaded below.
    std::ofstream(path) << reader::scorerText(scorer);
    reader::ReadingScorer check;
    std::string error;
    // A scorer that does not load ends the run with an exception before the log says it was
    // written.
    if (!reader::loadReadingScorer(options.output, check, error)) throw std::runtime_error(error);
    log << "wrote " << path << "\n";
    return true;
}

}  // namespace readout::train
