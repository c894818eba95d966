#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "reading.h"
#include "reading_prominence.h"
#include "reading_scorer.h"
#include "row.h"

namespace readout::reader {

// The rows every image is read in: the image as given, then the rows the finder sees when there is one, then the
// digit rows of its display windows. The sources refer to the finder, which must outlive them.
std::vector<RowSource> rowSourcesWith(cv::dnn::Net* finder);

// A reading of the image as given this sure ends the search: no other source is asked. A crop or a display window
// reads surely as itself, and only a photo needs its rows looked for; the finder's rows, however sure, do not stop
// the windows from being read too.
constexpr float sureConfidence = 0.9f;
// ... and only when its characters span this share of the image's width: a crop's number fills it, while a photo
// read whole may give a few of its digits surely.
constexpr float sureWidthShare = 0.5f;
// ... and only when the image is row-shaped (rowShaped, finder_rows.h): a photo read whole shows its digits a
// few pixels high at the recogniser's height and may drop one of them surely.

// One row read, for a drawing of what the reader tried: the source that gave it (its place among the sources),
// the row's corners and score, and what it read (text and confidence, before the row's score).
struct RowRead {
    size_t source = 0;
    std::array<cv::Point2f, 4> corners;
    float score = 0;
    Reading reading;
};

// Reads the rows the sources give, one source after another unless the first gives a sure reading: the readings
// with a digit, most confident first (the first found among equals), each text once (where it was read most
// surely). A reading's confidence is the recogniser's times its row's score, made surer by the readings of the same
// text (agreeing_readings.h), then weighed by its prominence among the others (reading_prominence.h). Every row
// read is added to rowsRead when it is given. Given the image in colour too (of the same size), and when the
// usual grey loses its edges, the first source (the image as a row) is asked of the image in its edges' colour
// grey as well (edgeColourGrey). Rows found in a photo are read in the usual grey only: reading them in their own
// edges' grey too read no more of any photo measured.
// With a scorer (one with weights), each reading is as sure as the scorer says of its features instead.
std::vector<Reading> readImage(const cv::Mat& grey, cv::dnn::Net& recogniser, const std::vector<RowSource>& sources,
                               std::vector<RowRead>* rowsRead = nullptr, const cv::Mat& colour = cv::Mat(),
                               const ReadingScorer* scorer = nullptr);

// The readings readImage chooses from, as read (confidence the recogniser's times the row's), each with its
// source and parts: what a scorer is trained on.
std::vector<RowReading> readCandidates(const cv::Mat& grey, cv::dnn::Net& recogniser,
                                       const std::vector<RowSource>& sources, std::vector<RowRead>* rowsRead = nullptr,
                                       const cv::Mat& colour = cv::Mat());

// Where the finder's and the windows' rows come among sources made by rowSourcesWith.
SourcePlaces sourcePlaces(const std::vector<RowSource>& sources);

}  // namespace readout::reader
