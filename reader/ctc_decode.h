#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace readout::reader {

// One character of a decoded row: its symbol, its probability (the highest its class reaches over its columns)
// and the output columns it spans.
struct DecodedChar {
    char symbol = 0;
    float probability = 0;
    int firstColumn = 0, lastColumn = 0;
};

// A decimal point is a few pixels of a row, and the recogniser often gives a real one less than the blank beside
// it: a column whose point reaches this probability reads as a point, after a character and before another.
constexpr float pointFloor = 0.15f;

// Greedy CTC decoding of a row's scores (classes x columns, CV_32F probabilities): the most likely class of each
// column, a point where it reaches pointFloor within the row, repeats merged, blanks dropped.
std::vector<DecodedChar> decodeGreedy(const cv::Mat& scores);

// A number's characters: every '.' but the last dropped (as the exact pipeline keeps the last point), and a '-'
// kept only in front of the first digit.
std::vector<DecodedChar> numberOf(const std::vector<DecodedChar>& chars);

std::string textOf(const std::vector<DecodedChar>& chars);

// How likely a number's decoding left a character out: the most that a class other than blank reaches over the
// columns read as blank, leaving out the digits read on either side (their strokes reach into the columns beside
// them), a point when the number has one, and the minus. A faint leading zero or a small last digit the network
// half sees counts here.
float missedChance(const cv::Mat& scores, const std::vector<DecodedChar>& number);

// How sure the reading is: the geometric mean of its characters' probabilities and of the chance that none was
// missed (as one more character), so that a long row is not less sure than a short one for its length alone.
float confidenceOf(const std::vector<DecodedChar>& chars, float missed);

}  // namespace readout::reader
