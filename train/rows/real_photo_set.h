#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "real_rows.h"

namespace readout::train {

// Where a training command's real photos come from.
struct RealPhotoOptions {
    std::string folder;     // labels.tsv and boxes.tsv (see readRealFields); "" for none
    std::string harvested;  // rows harvested for photos labelled without boxes (see harvested_rows.h); "" for none
    std::string holdOut;    // a source left out of training: all of its photos validate, apart
};

// The real photos' fields, grey, split into a training and a validation part (heldOut), and the held-out source's.
// A field without boxes is placed when its image is row-shaped (a crop is its row) or a harvested row is given
// for it; the others wait for a harvest (unplaced).
struct RealPhotoSet {
    std::vector<RealField> training, validation, heldOutSource, unplaced;
    std::map<std::string, cv::Mat> images;                    // grey, by path
    std::map<std::string, std::vector<cv::Rect>> digitBoxes;  // of every field of a photo
};

// Places a field without boxes as its own row when its photo is row-shaped (reader::rowShaped: a crop is its row)
// and its label names the row's text (not whole-litres); whether it did.
bool placeAsCrop(RealField& field, cv::Size photo);

// Readies a placed field of a photo for training: a field without digit boxes may be cut anywhere in its photo,
// and its digit boxes (or its row's bounds) are kept off the background rows cut of that photo (digitBoxes).
void readyForTraining(RealField& field, cv::Size photo, std::map<std::string, std::vector<cv::Rect>>& digitBoxes);

// A photo made smaller, with its fields scaled to it, for training: no longer than trainingSide pixels and its
// tallest field no taller than trainingRowHeight, but no shorter than leastTrainingSide. That is all the finder
// (at 512) and the recogniser (rows 32 high) use of it, and cheaper to cut and change rows of. Fields are those
// of the photo.
constexpr double trainingSide = 1280, leastTrainingSide = 720, trainingRowHeight = 64;
cv::Mat forTraining(const cv::Mat& photo, std::vector<RealField>& fields);

// Loads them all: one loader for every training command. A malformed labels, boxes or harvested line throws;
// an image that does not decode is skipped and counted. Prints a summary per source on log.
RealPhotoSet loadRealPhotoSet(const RealPhotoOptions& options, int threads, std::ostream& log);

}  // namespace readout::train
