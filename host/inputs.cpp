/*
 * Turns command-line arguments into the list of images to read. expandInputs keeps the order of
 * the arguments and hands folders to expandFolder, which gathers files through the recursive
 * collectFolder and sorts them within that one folder argument. What cannot be listed stays in the
 * list as an input with a problem, so that it is reported in its place, while skipped links only
 * leave a note.
 */
#include "host/inputs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string_view>

namespace readout::host {

namespace {

namespace fs = std::filesystem;

// Lower case, with the dot, as isImageFileName compares them. The size must match the entries: a
// larger one would leave empty entries at the end, which file names without an extension would
// match.
constexpr std::array<std::string_view, 21> imageExtensions = {
    ".png", ".jpg", ".jpeg", ".jpe", ".bmp", ".dib", ".tif", ".tiff", ".webp", ".pbm", ".pgm",
    ".ppm", ".pnm", ".pxm", ".pfm", ".sr",  ".ras", ".jp2", ".hdr",  ".pic",  ".exr",
};

// Applies to folders as well, so everything below a hidden folder is left out. The folder named as
// an argument is not tested.
bool isHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name[0] == '.';
}

enum class Link { toFile, toFolder, nowhere, loop };

// Asks for the status of the link's target. A loop, such as two links that point at each other, is
// also an error and so has to be told apart before the general test.
Link linkOf(const fs::directory_entry& entry) {
    std::error_code error;
    const fs::file_status target = entry.status(error);
    if (error.value() == ELOOP) return Link::loop;
    if (error || !fs::exists(target)) return Link::nowhere;
    return fs::is_directory(target) ? Link::toFolder : Link::toFile;
}

// Adds the image files below folder to found, each subfolder that cannot be listed with its problem.
void collectFolder(const fs::path& folder, std::vector<Input>& found, std::vector<std::string>& notes) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // An error ends the walk through this folder but keeps the entries found until then.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        if (isHidden(entry.path())) continue;
        std::error_code ignored;
        const bool imageName = isImageFileName(entry.path().filename().string());
        // Links are tested first because is_directory follows them: a link to a parent folder
        // would otherwise send the recursion round without end.
        if (entry.is_symlink(ignored)) {
            const Link link = linkOf(entry);
            const std::string path = entry.path().string();
            // The link's own name decides whether it is an image, and its own path is kept, not
            // the target's.
            if (link == Link::toFile && imageName) found.push_back({path, false, ""});
            if (link == Link::toFolder) notes.push_back(path + ": skipped: links to folders are not followed");
            if (link == Link::nowhere && imageName) notes.push_back(path + ": skipped: the link leads nowhere");
            if (link == Link::loop && imageName) notes.push_back(path + ": skipped: the link goes round in a loop");
        } else if (entry.is_directory(ignored)) {
            collectFolder(entry.path(), found, notes);
        } else if (imageName && entry.is_regular_file(ignored)) {
            found.push_back({entry.path().string(), false, ""});
        }
    }
    // Recorded under the folder's path, so that sorting puts the problem among the files.
    if (error) found.push_back({folder.string(), false, "cannot list the folder: " + error.message()});
}

// Appends the folder's image files; returns why it has none to give, or "".
std::string expandFolder(const std::string& folder, std::vector<Input>& inputs, std::vector<std::string>& notes) {
    std::vector<Input> found;
    collectFolder(folder, found, notes);
    // Entries below the folder have longer paths, so this single one can only be the folder's own
    // failed listing. Its problem is returned, and expandInputs adds the input for it.
    if (found.size() == 1 && found[0].path == folder) return found[0].problem;
    if (found.empty()) return "the folder holds no image files";
    // Compares character by character: "10.jpg" comes before "2.jpg", and capitals before small
    // letters.
    std::sort(found.begin(), found.end(), [](const Input& a, const Input& b) { return a.path < b.path; });
    inputs.insert(inputs.end(), found.begin(), found.end());
    return "";
}

}  // namespace

// Ignores case, so "photo.JPG" counts as ".jpg"; a name without an extension is no image.
bool isImageFileName(const std::string& name) {
    std::string extension = fs::path(name).extension().string();
    // The characters go through unsigned char because tolower is undefined for negative values,
    // which letters outside ASCII can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(imageExtensions.begin(), imageExtensions.end(), extension) != imageExtensions.end();
}

std::vector<Input> expandInputs(const std::vector<std::string>& arguments, std::vector<std::string>& notes) {
    std::vector<Input> inputs;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (argument == "-") {
            inputs.push_back({argument, true, ""});
        } else if (fs::is_directory(argument, error)) {
            const std::string problem = expandFolder(argument, inputs, notes);
            if (!problem.empty()) inputs.push_back({argument, false, problem});
        } else {
            // Also taken for a path that does not exist or cannot be examined: error is not looked
            // at, and the input carries no problem yet.
            inputs.push_back({argument, false, ""});
        }
    }
    return inputs;
}

}  // namespace readout::host
