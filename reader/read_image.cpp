/*
 * Reads an image by asking row sources in turn for rows, running the recogniser on each row and
 * ranking the results. readCandidates gathers the readings and may stop after the first source;
 * readImage then sets their confidences by the scorer or by the rules, sorts them and drops
 * repeated texts. The source of the image itself must come first, because the early stop and the
 * second grey go by a source's place in the list.
 */
#include "read_image.h"

#include <algorithm>
#include <cctype>

#include "edge_colour_grey.h"
#include "finder_rows.h"
#include "image_row.h"
#include "read_row.h"
#include "reading_features.h"
#include "window_rows.h"

namespace readout::reader {

namespace {

bool hasDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The rows a source gives, and when it gives the image itself as rows and the usual grey loses the image's edges,
// its rows of the image in its edges' colour grey too.
std::vector<Row> rowsInBothGreys(const RowSource& source, bool ofTheImage, const cv::Mat& grey, const cv::Mat& colour) {
    std::vector<Row> rows = source(grey);
    if (!ofTheImage || colour.empty()) return rows;
    // Both greys must share one pixel grid, since the corners of their rows are returned as
    // positions in the same image.
    CV_Assert(colour.size() == grey.size());
    const cv::Mat edge = edgeColourGrey(colour);
    if (!edge.empty())
        for (Row& row : source(edge)) rows.push_back(std::move(row));
    return rows;
}

}  // namespace

std::vector<RowSource> rowSourcesWith(cv::dnn::Net* finder) {
    std::vector<RowSource> sources = {imageAsRow};
    if (finder != nullptr) sources.push_back([finder](const cv::Mat& grey) { return finderRows(grey, *finder); });
    sources.push_back(windowRows);
    return sources;
}

SourcePlaces sourcePlaces(const std::vector<RowSource>& sources) {
    // Three sources put the finder at 1 and the windows at 2; with two, the finder's 0 means none
    // and the windows are at 1.
    return {sources.size() > 2 ? size_t{1} : size_t{0}, sources.size() - 1};
}

std::vector<RowReading> readCandidates(const cv::Mat& grey, cv::dnn::Net& recogniser,
                                       const std::vector<RowSource>& sources, std::vector<RowRead>* rowsRead,
                                       const cv::Mat& colour) {
    std::vector<RowReading> readings;
    bool sure = false;
    const bool mayEndTheSearch = rowShaped(grey.size());
    // The flag is tested between sources only, so the first source's remaining rows are still read
    // after a sure one.
    for (size_t s = 0; s < sources.size() && !sure; ++s) {
        for (const Row& row : rowsInBothGreys(sources[s], s == 0, grey, colour)) {
            Reading reading = readRow(row, recogniser);
            // Recorded before the digit test, so rows that read as nothing are reported too.
            if (rowsRead != nullptr) rowsRead->push_back({s, row.corners, row.score, reading});
            // Kept before the row's score is multiplied in, as the scorer weighs the two as
            // separate features.
            const float readConfidence = reading.confidence;
            reading.confidence *= row.score;
            if (!hasDigit(reading.text)) continue;
            // The row's score counts here: 0.95 read in a row scored 0.9 gives 0.855, too low to
            // end the search.
            sure = sure || (s == 0 && mayEndTheSearch && reading.confidence >= sureConfidence &&
                            widthShare(reading, grey.cols) >= sureWidthShare);
            readings.push_back({std::move(reading), row.textHeight, s, row.score, readConfidence});
        }
    }
    return readings;
}

std::vector<Reading> readImage(const cv::Mat& grey, cv::dnn::Net& recogniser, const std::vector<RowSource>& sources,
                               std::vector<RowRead>* rowsRead, const cv::Mat& colour, const ReadingScorer* scorer) {
    std::vector<RowReading> readings = readCandidates(grey, recogniser, sources, rowsRead, colour);
    if (scorer != nullptr && !scorer->weights.empty()) {
        // Worked out for the whole list before the loop overwrites any confidence, since the
        // features start from the confidences as read.
        const std::vector<ReadingFeatures> features = readingFeatures(readings, grey.size(), sourcePlaces(sources));
        for (size_t i = 0; i < readings.size(); ++i)
            readings[i].reading.confidence = scoredConfidence(*scorer, features[i]);
    } else {
        weighByRules(readings);
    }
    // Sorting comes before repeats are dropped, so the first reading met of a text is its surest;
    // equal ones stay in the order read.
    std::stable_sort(readings.begin(), readings.end(), [](const RowReading& a, const RowReading& b) {
        return a.reading.confidence > b.reading.confidence;
    });
    std::vector<Reading> distinct;
    for (RowReading& r : readings) {
        const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                      [&](const Reading& kept) { return kept.text == r.reading.text; });
        if (!seen) distinct.push_back(std::move(r.reading));
    }
    return distinct;
}

}  // namespace readout::reader
