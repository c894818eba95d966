#pragma once

#include <string>
#include <vector>

#include <opencv2/dnn.hpp>

#include "reading_scorer.h"
#include "row.h"

namespace readout::reader {

// A model folder's networks: the row recogniser, and the row finder when the folder has one; and the row sources
// that read with them.
struct LearnedModels {
    cv::dnn::Net recogniser;
    cv::dnn::Net finder;  // empty when the folder has none
    std::vector<RowSource> sources;
    ReadingScorer scorer;  // without weights when the folder has none
};

// Loads the folder's networks (and its reading scorer, when it has one) into models (which must then stay where it is: its sources refer to its finder);
// false with a message naming the file and saying why when either cannot be used.
bool loadLearnedModels(const std::string& folder, LearnedModels& models, std::string& error);

// The names of the sources, in their order, for drawings and reports.
std::vector<std::string> sourceNames(const LearnedModels& models);

}  // namespace readout::reader
