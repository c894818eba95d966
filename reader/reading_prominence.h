#pragma once

#include <vector>

#include "reading.h"

namespace readout::reader {

// A reading and the height of its row's characters in image pixels (0 when its source cannot tell, as for the
// image read whole), with where it came from and how sure its parts were.
struct RowReading {
    Reading reading;
    float textHeight = 0;
    size_t source = 0;         // the row source's place among the sources
    float rowScore = 1;        // how sure the source is of the row
    float readConfidence = 0;  // the recogniser's, before the row's score
};

// A display's reading is its most prominent number: a pump's sale stands above its smaller volume and price, a
// meter's counter above the serial and date printed near it. Readings whose characters are smaller than the
// tallest row of two or more digits are made less sure by the square root of their share of its height; readings
// of the same row measure as the row's tallest estimate, so two cuts of one row compete on their reading alone.
constexpr double prominencePower = 0.5;
constexpr int prominentRowDigits = 2;
// A reading whose digits are a part of a longer reading of the same row is that row cut short: its ends cropped
// or a digit lost. The image read whole is such a fragment too when a row found in it reads more of its digits (a
// close-up's 4216 read 216 at the recogniser's height).
constexpr float fragmentFactor = 0.9f;
// Of rows about as tall as the tallest, the topmost holds the reading: a pump's sale stands above its volume in
// digits as large, a counter's total above its trip. Readings in a row at least aboutAsTall of the tallest (a
// lone digit may stand taller), lower by over half their height than the topmost such row read with two or more
// digits, are made less sure by lowerRowFactor.
constexpr float aboutAsTall = 0.9f;
constexpr float lowerRowFactor = 0.9f;
// Two readings lie on the same row when their boxes share this much of the narrower one's width and their centres
// stand apart by at most this share of the taller one's height.
constexpr float sameRowOverlap = 0.5f;
constexpr float sameRowCentreShift = 0.25f;

// How a reading stands among the others: its row's height as a share of the tallest (1 when unknown), whether it
// is a fragment of a longer reading of its row, and whether it lies in a lower row as tall as the top one.
struct Prominence {
    float heightShare = 1;
    bool fragment = false;
    bool lowerRow = false;
};
std::vector<Prominence> prominenceOf(const std::vector<RowReading>& readings);

// Multiplies each reading's confidence by its prominence, for a fragment of a longer reading the fragment factor,
// and for a reading of a lower row as tall as the top one the lower row's factor; readings of unknown height keep
// their prominence.
void weighByProminence(std::vector<RowReading>& readings);
// The same, by prominences already measured (prominenceOf the same readings).
void weighByProminence(std::vector<RowReading>& readings, const std::vector<Prominence>& prominence);

}  // namespace readout::reader
