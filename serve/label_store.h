#pragma once

#include <sys/types.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "labels/labels_file.h"

namespace readout::serve {

// labels.tsv's first line: the columns readout-train --adapt and --expect read.
constexpr const char* labelsHeader = "path\texpected\tmode\n";

// A folder that confirmed readings are collected into, as readout-train --adapt reads it: each photo once, named by
// the SHA-256 of its bytes and its format's extension, and labels.tsv with one line per photo (its name, the
// expected reading, mode exact). A label is on disk before storeLabel returns, and a crash at any point loses at
// most the label being stored: a photo is written whole under a temporary name and then renamed into place, a
// line is appended with one write.
struct LabelStore {
    LabelStore() = default;
    ~LabelStore();
    LabelStore(const LabelStore&) = delete;
    LabelStore& operator=(const LabelStore&) = delete;

    std::string folder;
    int folderDescriptor = -1;  // locked, so that one server at a time collects into the folder
    int labelsDescriptor = -1;  // labels.tsv, opened to append
    off_t labelsBytes = 0;      // its length up to the end of its last line
    std::vector<labels::Label> labels;          // its lines, one per photo, in order
    std::map<std::string, size_t> lineOfPhoto;  // a photo's name to its place in labels
    std::mutex mutex;  // storeLabel may be called from any thread; the service calls it from one, its writer
};

// What storing one label did.
struct StoredLabel {
    std::string name;        // the photo's file name in the folder, its line's path
    bool duplicate = false;  // the photo had its line already, which now holds the expected reading given
    std::string error;       // "" or why nothing was stored
};

// Opens the folder to collect into, creating it when missing. A last line of labels.tsv that a crash cut short is
// dropped, with a note saying so; temporary files a crash left are removed. Returns "" or why the folder cannot
// be collected into (it cannot be created or written, another server collects into it, or its labels.tsv is not
// one this store writes).
std::string openLabelStore(const std::string& folder, LabelStore& store, std::vector<std::string>& notes);

// Stores a photo of a format the library reads with its expected reading, which the caller has checked: the same
// photo stored again keeps its one file and line, the line then holding the latest expected reading.
StoredLabel storeLabel(LabelStore& store, const std::vector<unsigned char>& photo, const std::string& expected);

}  // namespace readout::serve
