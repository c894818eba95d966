/*
 * Turns a filled AdaptReport into text, as plain lines for the console and as Markdown for the
 * model folder's card. Both forms take their figures and doubtful labels from the same helpers,
 * which are given the line prefix as an argument, so the two cannot disagree. Apart from
 * percentages, sums and rounding nothing is computed here, so the report has to be complete before
 * either is called.
 */
#include "adapt_report.h"

#include <cstdio>
#include <sstream>

namespace readout::train {

namespace {

std::string percent(int right, int of) {
    char text[32];
    // Multiplying by 100.0 first makes the division a floating-point one: 17 of 20 gives 1700.0 /
    // 20 = 85.0, where 17 / 20 in integers would give 0. A total of zero prints as "0.0 %" instead
    // of dividing by it.
    std::snprintf(text, sizeof text, "%.1f %%", of > 0 ? 100.0 * right / of : 0.0);
    return text;
}

std::string figures(const AdaptReport& r, const std::string& bullet) {
    std::ostringstream out;
    out << bullet << "your photos, " << r.folds << " folds (each photo read by models adapted without it): "
        << countAndShare(r.adaptedRight, r.usable) << " read right, the starting models "
        << countAndShare(r.startRight, r.usable) << "\n";
    // Without validation photos the line is left out, so that a run with nothing to measure on
    // does not look like one that read 0.0 %.
    if (r.validationPhotos > 0)
        out << bullet << "real-train's validation part (" << r.validationPhotos << " photos of other devices): "
            << percent(r.validationAfter, r.validationPhotos) << " adapted, " << percent(r.validationBefore, r.validationPhotos)
            << " before\n";
    return out.str();
}

std::string doubtfulLines(const AdaptReport& r, const std::string& before, const std::string& between) {
    // The prefix and separator set the form: "  " and a tab for the console, "- " and ": " for the
    // card's list. An empty reading is printed as "nothing".
    std::string lines;
    for (const DoubtfulLabel& d : r.doubtful)
        lines += before + d.path + between + "expected " + d.expected + ", read " + (d.read.empty() ? "nothing" : d.read) +
                 "\n";
    return lines;
}

}  // namespace

std::string countAndShare(int right, int of) {
    return std::to_string(right) + " of " + std::to_string(of) + " (" + percent(right, of) + ")";
}

std::string reportLines(const AdaptReport& r) {
    std::ostringstream out;
    out << "read right, first reading against the label:\n" << figures(r, "  ");
    if (!r.doubtful.empty()) {
        out << "labels that no reading of their photo matches after adapting (likely wrong labels):\n"
            << doubtfulLines(r, "  ", "\t");
    }
    return out.str();
}

std::string modelCard(const AdaptReport& r) {
    std::ostringstream out;
    // The known rows are crops and harvested ones together, out of the usable photos. The
    // remaining usable photos gave the recogniser no rows, but they still took part in the
    // scorer's fit and in the folds.
    out << "# Adapted models\n\n"
        << "The learned reader's models adapted to the photos of `" << r.labels << "` by `readout-train --adapt`, "
        << r.when << ", from the models of `" << r.start << "`. Read with `readout -m` this folder, "
        << "`readout serve -m` it or `readoutReaderOpen` it.\n\n"
        << "## What it learned from\n\n"
        << "- " << r.listed << " photos listed, " << r.usable << " usable (" << r.undecodable << " not decoded, "
        << r.skipped << " labels naming no one number); the row of " << r.crops + r.harvested
        << " of them known: " << r.crops << " crops read as their own row, " << r.harvested
        << " found through their label by the starting models.\n";
    // A held-out source is named only together with a real-train folder, as it has no effect
    // without one.
    if (r.real.empty())
        out << "- No real-train folder: mixed with rendered rows and device fronts only.\n";
    else
        out << "- Mixed with photos of other devices from `" << r.real << "`"
            << (r.holdOut.empty() ? "" : " (less " + r.holdOut + ")") << " and rendered rows and device fronts.\n";
    // The numbers come from the recipe stored in the report, so the card follows whatever recipe
    // was run and not the defaults.
    out << "- Retrained: the row recogniser (" << r.recipe.recogniserEpochs << " epochs of " << r.recipe.userRows
        << " rows of these photos, " << r.recipe.realRows << " real and " << r.recipe.renderedRows
        << " rendered, rate " << r.recipe.recogniserRate << ") and the reading scorer (these photos' readings "
        << "weighing " << r.recipe.userScorerWeight << " times); the row finder and the other files are the "
        << "starting folder's. Seed " << r.seed << ", " << r.threads << " threads, "
        << static_cast<long>(r.seconds + 0.5) << " s.\n\n"
        << "## How well it reads\n\n" << figures(r, "- ");
    if (!r.doubtful.empty()) {
        out << "\nLabels that no reading of their photo matches after adapting (likely wrong labels):\n\n"
            << doubtfulLines(r, "- ", ": ");
    }
    return out.str();
}

}  // namespace readout::train
