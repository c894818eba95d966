#pragma once

#include <map>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "rows/real_rows.h"

namespace readout::train {

// The photos a user labelled to adapt the reader to, one number each: placed as their own row when row-shaped
// (a crop is its row), the others to be placed through their labels (harvestedRowsOf).
struct UserPhotos {
    std::vector<RealField> fields;          // one per usable photo, in the labels file's order
    std::map<std::string, cv::Mat> images;  // grey, by path
    std::vector<std::string> undecodable;   // photos missing or not decoded, skipped
    std::vector<std::string> skipped;       // labels that name no one number, with why
};

// Reads the labels file (path, expected, optionally mode and source; see labels_file.h) and decodes its photos. A
// malformed line throws, naming the file and the line. A photo without a source is the labels file's name's.
UserPhotos loadUserPhotos(const std::string& labelsFile, int threads);

}  // namespace readout::train
