#pragma once

#include <string>
#include <utility>
#include <vector>

#include "labels/labels_file.h"

namespace readout::testing {

// What a folder collected into holds, its labels read as readout-train --adapt reads them.
struct CollectedFolder {
    std::string error;                  // "" or why labels.tsv could not be read
    std::vector<labels::Label> labels;  // none when labels.tsv holds its header only
    std::vector<std::string> files;     // the names of its other files, sorted
};

CollectedFolder readCollected(const std::string& folder);

using Lines = std::vector<std::pair<std::string, std::string>>;  // path, expected

// The labels' paths and expected readings; each label's mode is checked to be exact.
Lines linesOf(const CollectedFolder& collected);

// A file's bytes; none when it cannot be read.
std::vector<unsigned char> fileBytes(const std::string& path);

// The name a photo is stored under: its SHA-256 as sha256sum gives it, then the extension.
std::string storedName(const std::vector<unsigned char>& photo, const std::string& extension);

}  // namespace readout::testing
