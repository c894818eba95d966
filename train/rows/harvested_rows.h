#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "rows/real_rows.h"

namespace readout::train {

// A photo's row found through its label: the reading the label allows, and where it stands.
struct HarvestedRow {
    std::string path;  // as the labels file writes it
    std::string text;  // the reading, the photo's full label from now on
    float confidence = 0;
    std::array<cv::Point2f, 4> corners{};
};

// harvested.tsv: a header, then path, text, confidence and the eight corner coordinates (x, y of top left, top
// right, bottom right, bottom left), tab-separated. A malformed line throws, naming the file and the line.
std::map<std::string, HarvestedRow> readHarvestedRows(const std::string& file);
void writeHarvestedRows(const std::string& file, const std::vector<HarvestedRow>& rows);

// Places field on its harvested row: a digits label keeps its own text (the row's reading may show a point it does
// not name), any other takes the reading as its full label.
void placeHarvested(RealField& field, const HarvestedRow& row);

}  // namespace readout::train
