#pragma once

#include <array>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "labels/labels_file.h"
#include "random_source.h"
#include "row_sample.h"

namespace readout::train {

// One labelled field of a real photo: a run of characters side by side, placed by a box on every digit, or by the
// four corners of its row (a crop that is its row, a row harvested from a reading the label allows), or not yet
// placed (a photo labelled without boxes, until a reading places it).
struct RealField {
    std::string path;    // the photo, as a path to open
    std::string source;  // the labels' source column
    labels::LabelMode mode = labels::LabelMode::digits;
    std::string label;   // the field as its label gives it (whole-litres: the litres)
    std::string text;    // what the row shows, in order: digits and, when pointsLabelled, its point; "" until known
    bool pointsLabelled = false;   // the text names the row's point (or that it has none)
    cv::Rect box;        // the union of the digit boxes (or the corners' bounds), inside the photo
    std::vector<cv::Rect> digits;  // each digit's box, in the text's order; a point's box is left out
    std::array<cv::Point2f, 4> corners{};  // a row placed without boxes: top left, top right, bottom right, bottom left
    bool placed = false;  // by boxes or corners
    double angle = 0.0;  // the line through the digits, in degrees (the image's y pointing down); cuts level it
    cv::Rect2d room;     // where a cut may reach, levelled (turned by angle about the box's centre); empty: anywhere
};

// The fields of a folder of labelled photos: labels.tsv (path, expected = fields separated by spaces, mode exact,
// digits or whole-litres, source) and boxes.tsv (path, width, height, row = the field's number, index, char = a
// digit or '.', x, y, w, h). A malformed line of either file throws, naming the file, the line and why. A field
// whose boxes do not match its characters (count, places or characters; a point may be boxed or not), or that has
// a box outside its photo, is skipped; skipped, when given, gets one line per skipped field saying why. A photo
// with one field and no boxes gives that field unplaced (placeField places it). A field's room is its photo, up
// to halfway to the centre line of a neighbouring field above or below (loose boxes overlap there) and halfway
// across the gap to one beside it.
std::vector<RealField> readRealFields(const std::string& folder, std::vector<std::string>* skipped = nullptr);

// The same of a labels file of any name, with the boxes of boxesFile when it exists ("" for none).
std::vector<RealField> readLabelledFields(const std::string& labelsFile, const std::string& boxesFile,
                                          std::vector<std::string>* skipped = nullptr);

// Places an unplaced field on its row: its corners and what the row shows (its points labelled when its label
// names them or the text has one).
void placeField(RealField& field, const std::array<cv::Point2f, 4>& corners, const std::string& text);

// The field as it stands in its photo scaled by scale: its boxes, corners and room scaled alike.
RealField scaledField(const RealField& field, double scale);

// The photo a real image was made from: augmented copies share the name before ".rf.".
std::string originalPhotoOf(const std::string& path);

// Whether a real photo only validates: one original in heldOutEvery, with every copy of it, by a hash of the
// original's file name, so that the part stays fixed whatever else the folder holds.
constexpr int heldOutEvery = 10;
bool heldOut(const std::string& path);

// Cuts a placed field out of its grey photo as a row finder would: the digits levelled along the line through
// their boxes (or the row's corners), a random margin (0.1-0.5 of the digit height above and below, 0.1-0.8
// beside) and a few pixels of jitter, never past the field's room, never into a box but where it reaches past the
// room. Its points carry a label as the field's do.
RowSample cutRealField(const cv::Mat& grey, const RealField& field, RandomSource& random);

}  // namespace readout::train
