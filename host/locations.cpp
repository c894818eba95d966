/*
 * Builds ordered lists of paths to try from two sources: strings fixed at build time by READOUT_
 * macros, and the folder of the running executable, which is looked up afresh on each call.
 * Nothing here checks that a path exists; that is left to whoever walks a list. The library lists
 * share one helper, so they keep the same order.
 */
#include "host/locations.h"

#include <filesystem>

namespace readout::host {

namespace {

namespace fs = std::filesystem;

constexpr const char* libraryName = READOUT_LIBRARY_NAME;
constexpr const char* builtLibrary = READOUT_BUILT_LIBRARY;
constexpr const char* installedLibrary = READOUT_INSTALLED_LIBRARY;
constexpr const char* scanLibraryName = READOUT_SCAN_LIBRARY_NAME;
constexpr const char* builtScanLibrary = READOUT_BUILT_SCAN_LIBRARY;
constexpr const char* installedScanLibrary = READOUT_INSTALLED_SCAN_LIBRARY;
constexpr const char* readerLibraryName = READOUT_READER_LIBRARY_NAME;
constexpr const char* builtReaderLibrary = READOUT_BUILT_READER_LIBRARY;
constexpr const char* installedReaderLibrary = READOUT_INSTALLED_READER_LIBRARY;
constexpr const char* installedLibraryFolder = "../lib";
constexpr const char* installedDataFolder = "../share/readout";
constexpr const char* sourceModels = READOUT_SOURCE_MODELS;

// Linux keeps /proc/self/exe as a link to the running executable, so the answer does not depend on
// the current folder. If the link cannot be read, "." stands in.
fs::path programFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path(".") : program.parent_path();
}

// Beside the program, in the installed layout relative to it, where it was built, where it is installed.
std::vector<std::string> candidatesFor(const char* name, const char* built, const char* installed) {
    const fs::path here = programFolder();
    // lexically_normal folds the ".." in the text alone: a program in /opt/bin gives /opt/lib/ and
    // the name.
    return {(here / name).string(), (here / installedLibraryFolder / name).lexically_normal().string(), built,
            installed};
}

}  // namespace

std::vector<std::string> libraryCandidates() { return candidatesFor(libraryName, builtLibrary, installedLibrary); }

std::vector<std::string> scanLibraryCandidates() {
    return candidatesFor(scanLibraryName, builtScanLibrary, installedScanLibrary);
}

std::vector<std::string> readerLibraryCandidates() {
    return candidatesFor(readerLibraryName, builtReaderLibrary, installedReaderLibrary);
}

std::vector<std::string> defaultNetworkFolders() {
    return {(programFolder() / installedDataFolder).lexically_normal().string(), sourceModels};
}

}  // namespace readout::host
