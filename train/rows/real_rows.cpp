/*
 * Turns a labels file and its digit boxes into fields, and cuts a field out of its photo as a
 * levelled training row. readLabelledFields matches boxes to label texts, and fields without boxes
 * stay unplaced until placeField gives them corners. A placed field has a box, an angle and
 * possibly a room; cutRealField needs it placed and turns the photo about the box's centre by that
 * angle. The room is measured in the same turned frame, so box and angle must not change after
 * makeRoom has run. heldOut decides from the file name alone whether a photo validates.
 */
#include "real_rows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "fronts/quad_geometry.h"
#include "labels/labels_file.h"
#include "labels/reading_match.h"

namespace readout::train {

namespace {

constexpr double maxLevellingDegrees = 30.0;  // a steeper line through the boxes is more likely a bad box
// A smaller slope counts as level: with angle 0 the cut is a shift by whole pixels, and the digits
// are not blurred by a rotation.
constexpr double minLevellingDegrees = 0.5;
constexpr int maxJitter = 3;                   // pixels
constexpr double pi = 3.14159265358979323846;
constexpr double farAway = 1e7;  // pixels: a room's side with no neighbour

// One line of boxes.tsv. The index is the character's place in the field's text; a point may have
// a box too, until fieldProblem drops it.
struct DigitBox {
    int index;
    char symbol;
    cv::Rect box;
};

// The boxes of one photo. The size is the one boxes.tsv states, since the image itself is not
// opened here; fields are numbered by the place of their text in the label, from 0.
struct PhotoBoxes {
    cv::Size size;
    std::map<int, std::vector<DigitBox>> fields;  // by field number
};

// Empty parts between two separators are kept, which holds the columns in place, but a separator
// at the very end adds no part.
std::vector<std::string> splitBy(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(line);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// The largest, 999999999, is below the 2147483647 of a 32-bit int, so std::stoi cannot overflow.
constexpr size_t mostNumberDigits = 9;  // an int holds every such number

int wholeNumber(const std::string& text, const char* name) {
    if (!labels::isWholeNumber(text) || text.size() > mostNumberDigits)
        throw std::runtime_error(std::string(name) + " is not a whole number: '" + text + "'");
    return std::stoi(text);
}

// boxes.tsv by photo path (as the labels write it); boxes outside their photo are clipped to it. A malformed
// line throws, naming the file and the line.
std::map<std::string, PhotoBoxes> readBoxes(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::string line;
    std::getline(file, line);
    std::map<std::string, int> column;
    const std::vector<std::string> header = splitBy(line, '\t');
    for (size_t i = 0; i < header.size(); ++i) column[header[i]] = static_cast<int>(i);
    for (const char* name : {"path", "width", "height", "row", "index", "char", "x", "y", "w", "h"}) {
        if (!column.count(name)) throw std::runtime_error(path + ": no column " + name);
    }
    std::map<std::string, PhotoBoxes> photos;
    for (int number = 2; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        try {
            const std::vector<std::string> f = splitBy(line, '\t');
            // Checked before columns are looked up, so each index taken from the header exists in
            // the line. Further columns are ignored.
            if (f.size() < header.size())
                throw std::runtime_error(std::to_string(f.size()) + " columns, the header " +
                                         std::to_string(header.size()));
            auto value = [&](const char* name) { return wholeNumber(f[column[name]], name); };
            const std::string& symbol = f[column["char"]];
            if (symbol.size() != 1 || (symbol != "." && !std::isdigit(static_cast<unsigned char>(symbol[0]))))
                throw std::runtime_error("char is a digit or '.', not '" + symbol + "'");
            if (f[column["path"]].empty()) throw std::runtime_error("no path");
            const cv::Rect photo(0, 0, value("width"), value("height"));
            // A box wholly outside the photo becomes empty here; it is kept, so that fieldProblem
            // can report it with its field.
            const cv::Rect box = cv::Rect(value("x"), value("y"), value("w"), value("h")) & photo;
            PhotoBoxes& photoBoxes = photos[f[column["path"]]];
            photoBoxes.size = photo.size();
            photoBoxes.fields[value("row")].push_back({value("index"), symbol[0], box});
        } catch (const std::exception& e) {
            // Errors from wholeNumber and from the checks above know only the value, so the file
            // and the line are added here.
            throw std::runtime_error(path + " line " + std::to_string(number) + ": " + e.what());
        }
    }
    return photos;
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Digits with at most one point among them.
bool isNumberText(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
           std::count(text.begin(), text.end(), '.') <= 1 && text != ".";
}

// Why a field's boxes do not fit its characters, or "". A point's box may be there or not; the digits' boxes
// are kept in the text's order, the point's dropped.
std::string fieldProblem(const std::string& text, std::vector<DigitBox>& boxes) {
    if (!isNumberText(text)) return "not digits";
    std::sort(boxes.begin(), boxes.end(), [](const DigitBox& a, const DigitBox& b) { return a.index < b.index; });
    std::string digitsOnly = text;
    digitsOnly.erase(std::remove(digitsOnly.begin(), digitsOnly.end(), '.'), digitsOnly.end());
    // As many boxes as characters means that a point was boxed too. For 12.5, four boxes are
    // compared with 12.5 and three with 125, while two give a problem.
    const std::string& boxed = boxes.size() == text.size() ? text : digitsOnly;
    if (boxes.size() != boxed.size()) {
        return std::to_string(boxes.size()) + " boxes for " + std::to_string(digitsOnly.size()) + " digits";
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        // After the sort the indices must run 0, 1, 2 and so on, so a gap or a place boxed twice
        // shows up as a mismatch.
        if (boxes[i].index != static_cast<int>(i)) return "box places are not 0.." + std::to_string(boxed.size() - 1);
        if (boxes[i].symbol != boxed[i]) return "box " + std::to_string(i) + " holds " + boxes[i].symbol;
        if (boxes[i].box.empty()) return "box " + std::to_string(i) + " is outside the photo";
    }
    // Dropped last, since the checks above need the point's box in its place. What remains are the
    // digits the field is measured by.
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const DigitBox& b) { return !isDigit(b.symbol); }),
                boxes.end());
    return "";
}

// The points a field's content is measured by: its digit boxes' corners, or its row's.
std::vector<cv::Point2f> contentPoints(const RealField& field) {
    std::vector<cv::Point2f> points;
    for (const cv::Rect& d : field.digits)
        for (const cv::Point& p : {d.tl(), cv::Point(d.br().x, d.y), d.br(), cv::Point(d.x, d.br().y)})
            points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    if (points.empty()) points.assign(field.corners.begin(), field.corners.end());
    return points;
}

// The middle value, or the upper of the middle two: 10 and 20 give 20. The values must not be
// empty. They are taken by copy because nth_element reorders them.
double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The angle (degrees, the image's y pointing down) of the least-squares line through the digits' centres.
double rowAngle(const std::vector<cv::Rect>& digits) {
    // One centre gives no line, so a single digit counts as level.
    if (digits.size() < 2) return 0.0;
    double mx = 0, my = 0;
    for (const cv::Rect& d : digits) {
        mx += d.x + d.width / 2.0;
        my += d.y + d.height / 2.0;
    }
    mx /= digits.size();
    my /= digits.size();
    double sxx = 0, sxy = 0;
    for (const cv::Rect& d : digits) {
        const double dx = d.x + d.width / 2.0 - mx, dy = d.y + d.height / 2.0 - my;
        sxx += dx * dx;
        sxy += dx * dy;
    }
    // Centres straight above one another have no slope to divide out.
    if (sxx <= 0.0) return 0.0;
    // Centres at (0, 0) and (100, 10) give sxx 5000 and sxy 500, a slope of 0.1 and 5.7 degrees. A
    // rise of 0.5 over the same 100 gives 0.29 degrees, which is returned as 0.
    const double degrees = std::atan(sxy / sxx) * 180.0 / pi;
    return std::abs(degrees) > maxLevellingDegrees || std::abs(degrees) < minLevellingDegrees ? 0.0 : degrees;
}

cv::Rect2d turnedBounds(std::vector<cv::Point2f> points, const cv::Mat& turn) {
    cv::transform(points, points, turn);
    return cv::boundingRect(points);
}

// A margin of between lo and hi digit heights, moved by up to a few pixels (never more than half of it).
int jitteredMargin(double height, double lo, double hi, RandomSource& random) {
    const double margin = height * random.uniform(lo, hi);
    // Half the margin bounds the shift: a margin of 4 moves by at most 2 and ends between 2 and 6,
    // and one of 1 does not move.
    const int jitter = std::min(maxJitter, static_cast<int>(margin / 2));
    return std::max(1, cvRound(margin) + random.integer(-jitter, jitter));
}

// The rotation that makes the field's row horizontal. A positive angle turns counter-clockwise on
// the image, which lifts a row that descends to the right. makeRoom and cutRealField both use it,
// so a room fits the frame it is later applied in.
cv::Mat levelling(const RealField& field) {
    const cv::Point2f centre(field.box.x + field.box.width / 2.0f, field.box.y + field.box.height / 2.0f);
    return cv::getRotationMatrix2D(centre, field.angle, 1.0);
}

// The mean height of the content's points, once turned: the row's centre line.
double turnedCentreY(std::vector<cv::Point2f> points, const cv::Mat& turn) {
    cv::transform(points, points, turn);
    double sum = 0.0;
    for (const cv::Point2f& c : points) sum += c.y;
    return sum / points.size();
}

// Spans that merely touch do not overlap.
bool overlap(double a0, double a1, double b0, double b1) { return a0 < b1 && b0 < a1; }

// Each field's room, in its levelled frame: the photo (about: levelling turns its corners out a little), less
// what belongs to the neighbouring fields.
void makeRoom(std::vector<RealField>& fields, cv::Size photo) {
    for (RealField& f : fields) {
        if (!f.placed) continue;
        const cv::Mat turn = levelling(f);
        // Neighbours are turned by this field's angle and not their own, so that all distances are
        // taken in one frame.
        const cv::Rect2d own = turnedBounds(contentPoints(f), turn);
        const double centre = turnedCentreY(contentPoints(f), turn);
        double left = 0, right = photo.width, top = 0, bottom = photo.height;
        for (const RealField& g : fields) {
            if (&g == &f) continue;
            if (!g.placed) continue;
            const cv::Rect2d other = turnedBounds(contentPoints(g), turn);
            // A field above or below is parted at the middle between the two centre lines: centres
            // at 100 and 40 put the top at 70. Centres are used because loose boxes may overlap in
            // height.
            if (overlap(own.x, own.br().x, other.x, other.br().x)) {
                const double otherCentre = turnedCentreY(contentPoints(g), turn);
                if (otherCentre < centre) top = std::max(top, (centre + otherCentre) / 2);
                if (otherCentre > centre) bottom = std::min(bottom, (centre + otherCentre) / 2);
            } else if (overlap(own.y, own.br().y, other.y, other.br().y)) {
                // A neighbour beside the field is parted in the middle of the gap: one ending at
                // 200 before a field starting at 240 puts the left side at 220. Fields that
                // overlap in neither direction do not limit each other.
                if (other.x < own.x) left = std::max(left, (other.br().x + own.x) / 2);
                if (other.x > own.x) right = std::min(right, (own.br().x + other.x) / 2);
            }
        }
        f.room = cv::Rect2d(left, top, right - left, bottom - top);
    }
}

}  // namespace

std::vector<RealField> readRealFields(const std::string& folder, std::vector<std::string>* skipped) {
    return readLabelledFields(folder + "/labels.tsv", folder + "/boxes.tsv", skipped);
}

std::vector<RealField> readLabelledFields(const std::string& labelsFile, const std::string& boxesFile,
                                          std::vector<std::string>* skipped) {
    readout::labels::LabelsFile labels;
    std::string error;
    if (!readout::labels::loadLabels(labelsFile, labels, error)) throw std::runtime_error(error);
    std::map<std::string, PhotoBoxes> boxes;
    if (!boxesFile.empty() && std::filesystem::exists(boxesFile)) boxes = readBoxes(boxesFile);
    std::vector<RealField> fields;
    auto skip = [&](const std::string& path, size_t field, const std::string& why) {
        if (skipped) skipped->push_back(path + " field " + std::to_string(field) + ": " + why);
    };
    for (const readout::labels::Label& label : labels.labels) {
        // A photo without boxes gets an empty entry here, which marks it as unboxed below.
        PhotoBoxes& photo = boxes[label.path];
        std::vector<std::string> texts;
        for (const std::string& t : splitBy(label.expected, ' ')) {
            if (!t.empty()) texts.push_back(t);
        }
        for (const auto& [number, digitBoxes] : photo.fields) {
            // Boxes numbered beyond the label's texts are only reported; the photo's other fields
            // are still read.
            if (number < 0 || number >= static_cast<int>(texts.size())) skip(label.path, number, "no such field in the labels");
        }
        const bool unboxed = photo.fields.empty();
        // Without boxes nothing tells which row of the photo belongs to which text, so only a
        // single text can wait for a later placing.
        if (unboxed && texts.size() != 1) {
            skip(label.path, 0, "no boxes for " + std::to_string(texts.size()) + " fields");
            continue;
        }
        std::vector<RealField> photoFields;
        for (size_t i = 0; i < texts.size(); ++i) {
            RealField field;
            field.path = readout::labels::imagePathOf(labels, label);
            field.source = label.source;
            field.mode = label.mode;
            field.label = texts[i];
            const bool wholeLitres = label.mode == readout::labels::LabelMode::wholeLitres;
            // A whole-litres label does not name the row's characters, so the text stays empty
            // until a reading is given; label keeps what was written.
            field.text = wholeLitres ? "" : texts[i];
            field.pointsLabelled = label.mode == readout::labels::LabelMode::exact;
            if (unboxed) {
                if (!wholeLitres && !isNumberText(texts[i])) {
                    skip(label.path, i, "not digits");
                    continue;
                }
                photoFields.push_back(field);
                continue;
            }
            std::vector<DigitBox>& digitBoxes = photo.fields[static_cast<int>(i)];
            // fieldProblem also sorts the boxes and drops the point's, so it has to run before
            // they are copied into the field.
            const std::string problem = wholeLitres ? "boxes for a whole-litres label" : fieldProblem(texts[i], digitBoxes);
            if (!problem.empty()) {
                skip(label.path, i, problem);
                continue;
            }
            for (const DigitBox& d : digitBoxes) {
                field.digits.push_back(d.box);
                field.box = field.box.empty() ? d.box : field.box | d.box;
            }
            field.placed = true;
            field.angle = rowAngle(field.digits);
            photoFields.push_back(field);
        }
        // Run once the photo's fields are complete, as each one's room depends on the others.
        // Skipped fields are not among them and limit nobody; unplaced ones are passed over.
        makeRoom(photoFields, photo.size);
        fields.insert(fields.end(), photoFields.begin(), photoFields.end());
    }
    return fields;
}

void placeField(RealField& field, const std::array<cv::Point2f, 4>& corners, const std::string& text) {
    field.corners = corners;
    field.text = text;
    // A point in the text shows that the text names points; a field already marked so stays
    // marked.
    field.pointsLabelled = field.pointsLabelled || text.find('.') != std::string::npos;
    const cv::Rect2f bounds = boundsOf({RowQuad{corners}});
    // Rounded outwards, so the whole-pixel box covers the corners' bounds.
    field.box = cv::Rect(cv::Point(cvFloor(bounds.x), cvFloor(bounds.y)),
                         cv::Point(cvCeil(bounds.br().x), cvCeil(bounds.br().y)));
    const cv::Point2f topEdge = corners[1] - corners[0];
    const double degrees = std::atan2(topEdge.y, topEdge.x) * 180.0 / pi;
    // The corners give the slope directly, under the same limits as in rowAngle.
    field.angle = std::abs(degrees) > maxLevellingDegrees || std::abs(degrees) < minLevellingDegrees ? 0.0 : degrees;
    // A room measured for an earlier angle or box would no longer fit, so it is cleared;
    // cutRealField treats an empty room as unbounded.
    field.room = cv::Rect2d();
    field.placed = true;
}

RowSample cutRealField(const cv::Mat& grey, const RealField& field, RandomSource& random) {
    CV_Assert(field.placed);
    std::vector<double> heights;
    for (const cv::Rect& d : field.digits) heights.push_back(d.height);
    if (heights.empty()) heights.push_back(cv::norm(field.corners[3] - field.corners[0]));
    // The median keeps one badly drawn box from setting the margins. A field without digit boxes
    // is measured by the length of its left side, and the floor of 1 keeps the height positive.
    const double height = std::max(1.0, median(heights));
    cv::Mat turn = levelling(field);
    const cv::Rect2d room = field.room.empty() ? cv::Rect2d(-farAway, -farAway, 2 * farAway, 2 * farAway) : field.room;
    cv::Rect2d content = turnedBounds(contentPoints(field), turn);
    // Loose boxes reaching into a neighbouring field are cut at the room.
    const double inTop = std::max(content.y, room.y), inBottom = std::min(content.br().y, room.br().y);
    // Skipped when content and room share no height, which would leave nothing to cut.
    if (inTop < inBottom) content = cv::Rect2d(content.x, inTop, content.width, inBottom - inTop);
    // Left, right, top and bottom are drawn in this order; changing it changes the rows a given
    // seed yields.
    const int left = jitteredMargin(height, 0.1, 0.8, random), right = jitteredMargin(height, 0.1, 0.8, random);
    const int top = jitteredMargin(height, 0.1, 0.5, random), bottom = jitteredMargin(height, 0.1, 0.5, random);
    // The margin stops at the room, but the sides never cut into the content. With content from
    // 100, a margin of 20 and a room from 90, the cut starts at 90; with a room from 110 it starts
    // at 100.
    const int x0 = cvFloor(std::min(content.x, std::max(content.x - left, room.x)));
    const int y0 = cvFloor(std::min(content.y, std::max(content.y - top, room.y)));
    const int x1 = cvCeil(std::max(content.br().x, std::min(content.br().x + right, room.br().x)));
    const int y1 = cvCeil(std::max(content.br().y, std::min(content.br().y + bottom, room.br().y)));
    const cv::Rect cut(x0, y0, x1 - x0, y1 - y0);
    // Moves the cut's corner to the origin, so that warpAffine renders just the cut. The bounds
    // above are in the turned frame, so the shift comes after the rotation.
    turn.at<double>(0, 2) -= cut.x;
    turn.at<double>(1, 2) -= cut.y;
    RowSample sample;
    // A cut may reach past the photo, where the nearest edge pixels are repeated instead of
    // leaving a black border.
    cv::warpAffine(grey, sample.image, turn, cut.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    sample.text = field.text;
    sample.pointsLabelled = field.pointsLabelled;
    sample.kind = "real-" + field.source;
    return sample;
}

// The angle is copied unchanged, since scaling both directions alike does not turn the row. Boxes
// are rounded outwards so that they still cover their digits.
RealField scaledField(const RealField& field, double scale) {
    RealField scaled = field;
    const auto scaledRect = [&](const cv::Rect& r) {
        return cv::Rect(cv::Point(cvFloor(r.x * scale), cvFloor(r.y * scale)),
                        cv::Point(cvCeil(r.br().x * scale), cvCeil(r.br().y * scale)));
    };
    scaled.box = scaledRect(field.box);
    for (cv::Rect& digit : scaled.digits) digit = scaledRect(digit);
    for (cv::Point2f& corner : scaled.corners) corner *= static_cast<float>(scale);
    // An empty room means unbounded and has to stay empty.
    if (!field.room.empty())
        scaled.room = cv::Rect2d(field.room.x * scale, field.room.y * scale, field.room.width * scale,
                                 field.room.height * scale);
    return scaled;
}

// Without the marker find returns npos, and substr then keeps the whole path.
std::string originalPhotoOf(const std::string& path) { return path.substr(0, path.find(".rf.")); }

bool heldOut(const std::string& path) {
    // A hash spelled out here, unlike std::hash, gives the same split with each compiler and
    // library. Folders are left out, so moving the photos does not change it, and names that
    // differ only after the marker fall on the same side.
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char c : std::filesystem::path(originalPhotoOf(path)).filename().string()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash % heldOutEvery == 0;
}

}  // namespace readout::train
