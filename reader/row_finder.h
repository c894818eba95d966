#pragma once

#include <array>
#include <string>
#include <vector>

#include <opencv2/dnn.hpp>

#include "found_rows.h"

namespace readout::reader {

// The finder's files in a model folder; a folder without them has no finder.
constexpr const char* finderDescription = "row-finder.prototxt";
constexpr const char* finderWeights = "row-finder.caffemodel";

// Whether the model folder holds either of the finder's files.
bool hasRowFinder(const std::string& folder);

// Loads the row finder from a model folder and checks that it maps a photo to cells: for a flat and a striped
// probe it must give finderOutputs finite values per cell, one cell per finderStride input pixels along either
// side. False with a message naming the file and saying why otherwise.
bool loadRowFinder(const std::string& folder, cv::dnn::Net& finder, std::string& error);

// The rows of the finder's raw output (forwardPlane of a finderInput image: 1 x finderOutputs x rows / stride x
// columns / stride), in the photo's pixels given the finder's scale, best first.
std::vector<FoundRow> rowsOfOutput(const cv::Mat& output, double scale);

// A close-up's digits can stand taller than the finder sees at its size: the photo is also shown shrunk by each
// of these factors, and the rows found there at least this many of its pixels high are added. A row found at
// several sizes is read at each: each size cuts it a little differently, and the surer reading wins.
constexpr std::array<int, 3> closeUpShrinks = {2, 3, 4};
constexpr double closeUpRowPixels = 24.0;

// The rows found at the finder's size and those found in the photo shrunk (shrunkScale of its pixels per photo
// pixel) tall enough there, best first, at most foundRowLimit.
std::vector<FoundRow> withCloseUpRows(std::vector<FoundRow> rows, const std::vector<FoundRow>& shrunkRows,
                                      double shrunkScale);

// The number rows the finder sees in a grey photo at its size and shrunk, in its pixels, best first.
std::vector<FoundRow> findRows(const cv::Mat& grey, cv::dnn::Net& finder);

}  // namespace readout::reader
