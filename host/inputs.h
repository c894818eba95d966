#pragma once

#include <string>
#include <vector>

namespace readout::host {

// One image to read, as the user named it or as it was found in a folder.
struct Input {
    std::string path;      // "-" for standard input
    bool fromStdin = false;
    std::string problem;   // why it cannot be read, when that is known before reading; else ""
};

// The arguments as inputs, in order: "-" is standard input, a folder stands for the image files below it (by
// name, sorted, hidden ones skipped), anything else is a file, read whatever its name. Below a folder, a subfolder
// that cannot be listed is an input with that problem, among the files by its name; links to folders are not
// followed, and links that lead nowhere or round in a loop are skipped: each such link gets a note, its path and
// why, for standard error.
std::vector<Input> expandInputs(const std::vector<std::string>& arguments, std::vector<std::string>& notes);

// True for the file names of the image formats the library decodes.
bool isImageFileName(const std::string& name);

}  // namespace readout::host
