/*
 * Turns the command line's arguments into a flat list of inputs in the same order. A folder is
 * replaced by the image files below it, and another argument is passed on as it stands, without a
 * test that it exists. A folder that cannot be used becomes one input carrying the reason, so the
 * remaining arguments are still expanded.
 */
#include "cli/inputs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace readout::cli {

namespace {

namespace fs = std::filesystem;

// Entries are lower case because isImageFileName lowers the name's extension first. The size must
// match the number of entries: a spare element would be an empty string and match names without an
// extension.
constexpr std::array<std::string_view, 21> imageExtensions = {
    ".png", ".jpg", ".jpeg", ".jpe", ".bmp", ".dib", ".tif", ".tiff", ".webp", ".pbm", ".pgm",
    ".ppm", ".pnm", ".pxm", ".pfm", ".sr",  ".ras", ".jp2", ".hdr",  ".pic",  ".exr",
};

bool isHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name[0] == '.';
}

// Appends the folder's image files; returns why it has none to give, or "".
std::string expandFolder(const std::string& folder, std::vector<Input>& inputs) {
    std::vector<std::string> found;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    // The error is tested before the iterator is used, since a failed constructor or increment
    // reports only through it.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (isHidden(it->path())) {
            // Keeps the walk out of a hidden folder; it has to be asked for before the next
            // increment. The folder named on the command line is not tested, so it may be hidden
            // itself.
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(error) && isImageFileName(it->path().filename().string())) {
            found.push_back(it->path().string());
        }
    }
    // A listing that broke off gives no files at all, not the part found so far.
    if (error) return "cannot list the folder: " + error.message();
    if (found.empty()) return "the folder holds no image files";
    // The order of a directory walk is unspecified, so sorting makes it repeatable. Only this
    // folder's files are sorted; inputs from earlier arguments keep their places.
    std::sort(found.begin(), found.end());
    for (std::string& path : found) inputs.push_back({std::move(path), false, ""});
    return "";
}

}  // namespace

bool isImageFileName(const std::string& name) {
    std::string extension = fs::path(name).extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // outside ASCII can be as plain char. "Meter.JPG" gives ".jpg".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(imageExtensions.begin(), imageExtensions.end(), extension) != imageExtensions.end();
}

std::vector<Input> expandInputs(const std::vector<std::string>& arguments) {
    std::vector<Input> inputs;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (argument == "-") {
            inputs.push_back({argument, true, ""});
        } else if (fs::is_directory(argument, error)) {
            const std::string problem = expandFolder(argument, inputs);
            if (!problem.empty()) inputs.push_back({argument, false, problem});
        } else {
            inputs.push_back({argument, false, ""});
        }
    }
    return inputs;
}

}  // namespace readout::cli
