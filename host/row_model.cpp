/*
 * Finds the learned engine's model folder by whether the row recogniser's two files are there; it
 * does not open them. describeRowModelProblem judges one folder, and chooseRowModel applies it to
 * the folder given or to the defaults in turn, taking an empty answer as success.
 */
#include "host/row_model.h"

#include <filesystem>

namespace readout::host {

namespace {

namespace fs = std::filesystem;

}  // namespace

// Expects a bare file name: a path with folders in front matches nothing.
bool isLearnedReaderFile(const std::string& fileName) {
    for (const char* name : {rowRecogniserDescription, rowRecogniserWeights, rowFinderDescription, rowFinderWeights}) {
        if (fileName == name) return true;
    }
    return false;
}

std::string describeRowModelProblem(const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return folder + ": no such folder";
    std::string missing;
    // Both names are tried before answering, so the message can list both. The row finder's files
    // are optional and not asked for.
    for (const char* name : {rowRecogniserDescription, rowRecogniserWeights}) {
        if (!fs::exists(fs::path(folder) / name, error))
            missing += (missing.empty() ? "" : " and ") + std::string(name);
    }
    if (missing.empty()) return "";
    return folder + ": holds no row recogniser for the learned engine (no " + missing + ")";
}

bool chooseRowModel(const std::string& modelFolder, const std::vector<std::string>& defaultFolders, std::string& folder,
                    std::string& error) {
    if (!modelFolder.empty()) {
        // Set even when the check fails, so the caller must go by the returned value.
        folder = modelFolder;
        error = describeRowModelProblem(modelFolder);
        return error.empty();
    }
    std::string looked;
    for (const std::string& candidate : defaultFolders) {
        const std::string problem = describeRowModelProblem(candidate);
        if (problem.empty()) {
            folder = candidate;
            return true;
        }
        looked += "\n  " + problem;
    }
    error = "no model folder given, and no default one holds the row recogniser:" + looked +
            "\nname one with --model DIR, or read with --engine exact";
    return false;
}

}  // namespace readout::host
