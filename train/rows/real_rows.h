#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "random_source.h"
#include "row_sample.h"

namespace readout::train {

// One labelled field of a real photo: a run of digits side by side, with a box on every digit.
struct RealField {
    std::string path;    // the photo, as a path to open
    std::string source;  // the labels' source column
    cv::Rect box;        // the union of the digit boxes, inside the photo
    std::string text;    // the field's digits, in order
    std::vector<cv::Rect> digits;  // each digit's box, in the text's order
    double angle = 0.0;  // the line through the digits, in degrees (the image's y pointing down); cuts level it
    cv::Rect2d room;     // where a cut may reach, levelled (turned by angle about the box's centre); empty: anywhere
};

// The fields of a folder of labelled photos: labels.tsv (path, expected = fields separated by spaces, mode, source)
// and boxes.tsv (path, width, height, row = the field's number, index, char, x, y, w, h). A field whose boxes do
// not match its digits (count, places or characters), or that has a box outside its photo, is skipped; skipped,
// when given, gets one line per skipped field saying why. A field's room is its photo, up to halfway to the
// centre line of a neighbouring field above or below (loose boxes overlap there) and halfway across the gap to
// one beside it.
std::vector<RealField> readRealFields(const std::string& folder, std::vector<std::string>* skipped = nullptr);

// The photo a real image was made from: augmented copies share the name before ".rf.".
std::string originalPhotoOf(const std::string& path);

// Whether a real photo is held out from training: one original in heldOutEvery, with every copy of it, by the
// originals' sorted order.
constexpr int heldOutEvery = 10;
bool heldOut(const std::string& path, const std::vector<std::string>& sortedOriginals);

// Cuts a field out of its grey photo as a row finder would: the digits levelled along the line through their
// boxes, a random margin (0.1-0.5 of the digit height above and below, 0.1-0.8 beside) and a few pixels of
// jitter, never past the field's room, never into a box but where it reaches past the room. Its points carry no
// label.
RowSample cutRealField(const cv::Mat& grey, const RealField& field, RandomSource& random);

}  // namespace readout::train
