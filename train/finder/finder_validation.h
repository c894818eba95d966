#pragma once

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "finder_examples.h"
#include "found_rows.h"

namespace readout::train {

// How well the finder finds the rows of whole photos: the share of labelled rows that a found row overlaps
// (intersection over union at least minRowOverlap, the labels' boxes being loose), the share of photos whose rows
// are all found, and the found rows that overlap no labelled one, per photo.
constexpr double minRowOverlap = 0.4;

struct FinderScore {
    double rowsFound = 0, photosWhole = 0, strayRowsPerPhoto = 0;
};

// mapsOf gives the finder's raw output for an input: 1 x finderOutputs x cells.
FinderScore scoreFinder(const std::vector<FinderView>& views, const std::function<cv::Mat(const cv::Mat&)>& mapsOf);

// The overlap (intersection over union) of a found row and a labelled one.
double overlapOf(const cv::RotatedRect& found, const RowQuad& row);

}  // namespace readout::train
