/*
 * Fits the scorer on readings made by the folder's own networks and writes it beside them, so
 * those networks must be in the folder before the call.
 */
#include "adapted_scorer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "fit_scorer.h"
#include "reading_scorer.h"
#include "scorer_examples.h"

namespace readout::train {

void fitAdaptedScorer(const std::string& folder, const std::vector<RealField>& userFields,
                      const std::vector<RealField>& validation, int userWeight, int threads) {
    // The user's photos go first, so an example whose photo index is below userFields.size() is
    // one of theirs.
    std::vector<RealField> photos = userFields;
    photos.insert(photos.end(), validation.begin(), validation.end());
    const std::vector<ScorerExample> examples = scorerExamples(photos, folder, threads);
    if (examples.empty()) throw std::runtime_error("the photos gave no reading to fit the reading scorer on");
    std::vector<size_t> which;
    // Weight is given by repeating indices: with a weight of 4, a user's example 0 and a
    // validation example 1 give 0, 0, 0, 0, 1.
    for (size_t i = 0; i < examples.size(); ++i)
        for (int copy = 0; copy < (examples[i].photo < userFields.size() ? userWeight : 1); ++copy) which.push_back(i);
    const reader::ReadingScorer scorer = foldedScorer(examples, which, scorerFolds).scorer;
    std::ofstream(std::filesystem::path(folder) / reader::scorerFileName) << reader::scorerText(scorer);
}

}  // namespace readout::train
