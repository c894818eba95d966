/*
 * Lists where to look for the library and the models, in order of preference. Paths beside the
 * running program come before those fixed at build time, so a moved installation finds its own
 * files first. Nothing here tests whether a path exists.
 */
#include "cli/locations.h"

#include <filesystem>

namespace readout::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* libraryName = READOUT_LIBRARY_NAME;
constexpr const char* builtLibrary = READOUT_BUILT_LIBRARY;
constexpr const char* installedLibrary = READOUT_INSTALLED_LIBRARY;
constexpr const char* installedLibraryFolder = "../lib";
constexpr const char* installedDataFolder = "../share/readout";
constexpr const char* sourceModels = READOUT_SOURCE_MODELS;

fs::path programFolder() {
    std::error_code error;
    // Linux's link to the running program works even when the shell found it through PATH. If it
    // cannot be read, the current folder stands in.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path(".") : program.parent_path();
}

}  // namespace

std::vector<std::string> libraryCandidates() {
    const fs::path here = programFolder();
    // A program in /opt/readout/bin gives /opt/readout/lib for the second entry; lexically_normal
    // folds the ".." as text, without following links.
    return {
        (here / libraryName).string(),
        (here / installedLibraryFolder / libraryName).lexically_normal().string(),
        builtLibrary,
        installedLibrary,
    };
}

std::vector<std::string> defaultNetworkFolders() {
    return {(programFolder() / installedDataFolder).lexically_normal().string(), sourceModels};
}

}  // namespace readout::cli
