#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "random_source.h"
#include "real_rows.h"

namespace readout::train {

// A photo's reading as a user would expect it: the field of two digits or more whose digit boxes stand tallest on
// average (a timer above its smaller fields); nullptr when the photo has none.
const RealField* mostProminentField(const std::vector<const RealField*>& photoFields);

// The photo's reading as a user expects it, one field a photo, in the fields' order: a photo's one field, or of
// several the most prominent (mostProminentField).
std::vector<RealField> mainFields(const std::vector<RealField>& fields);

// Writes a labels file (absolute paths; the main field of each photo, as its mode says, whole-litres as labelled)
// of the validation part of a folder of labelled photos, those not yet placed among them, so that the reader
// can be measured on it with readout --expect.
void writeValidationLabels(const std::string& realFolder, const std::string& file, std::ostream& out);

// A close-up of a field as a phone held near the display frames it: the field 2.2 to 3.5 times its height tall
// (or 1.3 times its width wide, if longer), 1.6 times as wide as tall, off centre by up to 0.3 of the room
// around it, moved inside the photo and cut to it: it always holds the whole field.
cv::Rect closeUpAround(const cv::Rect& field, cv::Size photo, RandomSource& random);

// Writes each labelled photo of a folder (see readRealFields) into folder as a whole photo to read, expected to
// read its most prominent field (mode digits: points carry no label; source the photo's). With closeUps, each is
// the photo's close-up of that field, scaled to closeUpWidth pixels wide. Reports how many were written and
// skipped on out.
constexpr int closeUpWidth = 1280;
void writeRealPhotos(const std::string& realFolder, const std::string& folder, bool closeUps, uint64_t seed,
                     std::ostream& out);

}  // namespace readout::train
