#pragma once

#include <string>
#include <vector>

namespace readout::host {

// The row recogniser's two files in a model folder: what the learned engine reads.
constexpr const char* rowRecogniserDescription = "row-recogniser.prototxt";
constexpr const char* rowRecogniserWeights = "row-recogniser.caffemodel";

// The row finder's two files, which the learned reader reads from the same folder when they are there.
constexpr const char* rowFinderDescription = "row-finder.prototxt";
constexpr const char* rowFinderWeights = "row-finder.caffemodel";

// True for the name of one of the learned reader's files, the row recogniser's or the row finder's (which a glyph
// network folder may hold beside it).
bool isLearnedReaderFile(const std::string& fileName);

// Why the folder cannot give the learned engine its row recogniser (no such folder, a file missing), or "".
std::string describeRowModelProblem(const std::string& folder);

// The learned engine's model folder: modelFolder when given ("" when not), else the first default folder that
// holds the row recogniser. On failure false, with error saying what is missing where.
bool chooseRowModel(const std::string& modelFolder, const std::vector<std::string>& defaultFolders, std::string& folder,
                    std::string& error);

}  // namespace readout::host
