/*
 * Loads a folder's models into one struct, stopping at the first that fails, and names the row
 * sources built from them.
 */
#include "learned_models.h"

#include "read_image.h"
#include "row_finder.h"
#include "row_recogniser.h"

namespace readout::reader {

bool loadLearnedModels(const std::string& folder, LearnedModels& models, std::string& error) {
    if (!loadRowRecogniser(folder, models.recogniser, error)) return false;
    const bool withFinder = hasRowFinder(folder);
    if (withFinder && !loadRowFinder(folder, models.finder, error)) return false;
    models.sources = rowSourcesWith(withFinder ? &models.finder : nullptr);
    return loadReadingScorer(folder, models.scorer, error);
}

std::vector<std::string> sourceNames(const LearnedModels& models) {
    // Must follow the order in which rowSourcesWith adds the sources, since a RowRead names its
    // source by place only.
    if (models.finder.empty()) return {"image", "window"};
    return {"image", "finder", "window"};
}

}  // namespace readout::reader
