/*
 * Settles which two files make up the glyph network and words the reason when none can be settled
 * on. The choice goes by what folders contain, while checkNetworkFiles looks at whether the chosen
 * paths can be read, so a network given by file name passes the choice unchecked and needs that
 * second step. Failures come back as text for the user.
 */
#include "host/network_files.h"

#include <unistd.h>

#include <filesystem>

#include "host/row_model.h"

namespace readout::host {

namespace {

namespace fs = std::filesystem;

constexpr const char* descriptionExtension = ".prototxt";
constexpr const char* weightsExtension = ".caffemodel";

std::vector<std::string> filesWithExtension(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> found;
    std::error_code error;
    // A folder that cannot be listed gives an empty list, just as one without matching files does.
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        // The learned reader's networks may share the folder; they are no glyph network.
        if (it->path().extension() == extension && !isLearnedReaderFile(it->path().filename().string()) &&
            it->is_regular_file(error)) {
            found.push_back(it->path().string());
        }
    }
    return found;
}

// Leaves file as it was unless there is exactly one match, since picking among several would hang
// on the unspecified order of a directory listing. Two descriptions in "models" give "models:
// holds 2 .prototxt files, not one".
bool takeOnly(const std::vector<std::string>& found, const std::string& folder, const std::string& extension,
              std::string& file, std::string& error) {
    if (found.size() == 1) {
        file = found[0];
        return true;
    }
    error = folder + ": " +
            (found.empty() ? "holds no " + extension + " file"
                           : "holds " + std::to_string(found.size()) + " " + extension + " files, not one");
    return false;
}

std::string describeFileProblem(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return path + ": no such file";
    // A folder can pass the access test below, so it has to be caught first.
    if (fs::is_directory(path, error)) return path + ": is a folder, not a file";
    if (::access(path.c_str(), R_OK) != 0) return path + ": cannot be opened (permission denied)";
    return "";
}

}  // namespace

bool findNetworkInFolder(const std::string& folder, NetworkFiles& files, std::string& error) {
    std::error_code status;
    if (!fs::is_directory(folder, status)) {
        error = folder + ": no such folder";
        return false;
    }
    // The && stops at the first failure, so error holds one reason. When the weights are what
    // fails, files.prototxt has already been set.
    return takeOnly(filesWithExtension(folder, descriptionExtension), folder, descriptionExtension, files.prototxt,
                    error) &&
           takeOnly(filesWithExtension(folder, weightsExtension), folder, weightsExtension, files.weights, error);
}

bool chooseNetwork(const NetworkFiles& given, const std::string& modelFolder,
                   const std::vector<std::string>& defaultFolders, NetworkFiles& files, std::string& error) {
    if (!given.prototxt.empty()) {
        files = given;
        return true;
    }
    // A folder named by the user is final: the defaults are not tried after it, so a mistyped name
    // cannot quietly bring in another network.
    if (!modelFolder.empty()) return findNetworkInFolder(modelFolder, files, error);
    std::string looked;
    for (const std::string& folder : defaultFolders) {
        std::string problem;
        if (findNetworkInFolder(folder, files, problem)) return true;
        // The problems pile up one to a line, so the final message accounts for each default
        // folder.
        looked += "\n  " + problem;
    }
    error = "no network given, and no default network found:" + looked +
            "\nname one with --model DIR, or --prototxt FILE --weights FILE";
    return false;
}

std::string checkNetworkFiles(const NetworkFiles& files) {
    for (const std::string& path : {files.prototxt, files.weights}) {
        const std::string problem = describeFileProblem(path);
        if (!problem.empty()) return "cannot load the network: " + problem;
    }
    return "";
}

std::string describeUnreadableNetwork(const NetworkFiles& files) {
    return "cannot load the network: " + files.prototxt + " and " + files.weights +
           " are no Caffe network the library can use (input \"data\" 1 x 1 x 24 x 24, output \"prob\" with 11 "
           "classes or more)";
}

}  // namespace readout::host
