#include "real_rows.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "labels/labels_file.h"

namespace readout::train {

namespace {

constexpr double maxLevellingDegrees = 30.0;  // a steeper line through the boxes is more likely a bad box
constexpr double minLevellingDegrees = 0.5;
constexpr int maxJitter = 3;                   // pixels
constexpr double pi = 3.14159265358979323846;
constexpr double farAway = 1e7;  // pixels: a room's side with no neighbour

struct DigitBox {
    int index;
    char symbol;
    cv::Rect box;
};

struct PhotoBoxes {
    cv::Size size;
    std::map<int, std::vector<DigitBox>> fields;  // by field number
};

std::vector<std::string> splitBy(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(line);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// boxes.tsv by photo path; boxes outside their photo are clipped to it.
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
    while (std::getline(file, line)) {
        const std::vector<std::string> f = splitBy(line, '\t');
        if (f.size() < header.size()) continue;
        auto number = [&](const char* name) { return std::atoi(f[column[name]].c_str()); };
        const cv::Rect photo(0, 0, number("width"), number("height"));
        const cv::Rect box = cv::Rect(number("x"), number("y"), number("w"), number("h")) & photo;
        const std::string& symbol = f[column["char"]];
        PhotoBoxes& photoBoxes = photos[f[column["path"]]];
        photoBoxes.size = photo.size();
        photoBoxes.fields[number("row")].push_back({number("index"), symbol.empty() ? '?' : symbol[0], box});
    }
    return photos;
}

// Why a field's boxes do not fit its digits, or "".
std::string fieldProblem(const std::string& text, std::vector<DigitBox>& boxes) {
    if (text.find_first_not_of("0123456789") != std::string::npos) return "not digits";
    if (boxes.size() != text.size()) {
        return std::to_string(boxes.size()) + " boxes for " + std::to_string(text.size()) + " digits";
    }
    std::sort(boxes.begin(), boxes.end(), [](const DigitBox& a, const DigitBox& b) { return a.index < b.index; });
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].index != static_cast<int>(i)) return "box places are not 0.." + std::to_string(text.size() - 1);
        if (boxes[i].symbol != text[i]) return "box " + std::to_string(i) + " holds " + boxes[i].symbol;
        if (boxes[i].box.empty()) return "box " + std::to_string(i) + " is outside the photo";
    }
    return "";
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The angle (degrees, the image's y pointing down) of the least-squares line through the digits' centres.
double rowAngle(const std::vector<cv::Rect>& digits) {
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
    if (sxx <= 0.0) return 0.0;
    const double degrees = std::atan(sxy / sxx) * 180.0 / pi;
    return std::abs(degrees) > maxLevellingDegrees || std::abs(degrees) < minLevellingDegrees ? 0.0 : degrees;
}

cv::Rect2d turnedBounds(const std::vector<cv::Rect>& digits, const cv::Mat& turn) {
    std::vector<cv::Point2f> corners;
    for (const cv::Rect& d : digits) {
        for (const cv::Point& p : {d.tl(), cv::Point(d.br().x, d.y), d.br(), cv::Point(d.x, d.br().y)}) {
            corners.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        }
    }
    cv::transform(corners, corners, turn);
    return cv::boundingRect(corners);
}

// A margin of between lo and hi digit heights, moved by up to a few pixels (never more than half of it).
int jitteredMargin(double height, double lo, double hi, RandomSource& random) {
    const double margin = height * random.uniform(lo, hi);
    const int jitter = std::min(maxJitter, static_cast<int>(margin / 2));
    return std::max(1, cvRound(margin) + random.integer(-jitter, jitter));
}

cv::Mat levelling(const RealField& field) {
    const cv::Point2f centre(field.box.x + field.box.width / 2.0f, field.box.y + field.box.height / 2.0f);
    return cv::getRotationMatrix2D(centre, field.angle, 1.0);
}

// The mean height of the digits' centres, once turned.
double turnedCentreY(const std::vector<cv::Rect>& digits, const cv::Mat& turn) {
    std::vector<cv::Point2f> centres;
    for (const cv::Rect& d : digits) centres.emplace_back(d.x + d.width / 2.0f, d.y + d.height / 2.0f);
    cv::transform(centres, centres, turn);
    double sum = 0.0;
    for (const cv::Point2f& c : centres) sum += c.y;
    return sum / centres.size();
}

bool overlap(double a0, double a1, double b0, double b1) { return a0 < b1 && b0 < a1; }

// Each field's room, in its levelled frame: the photo (about: levelling turns its corners out a little), less
// what belongs to the neighbouring fields.
void makeRoom(std::vector<RealField>& fields, cv::Size photo) {
    for (RealField& f : fields) {
        const cv::Mat turn = levelling(f);
        const cv::Rect2d own = turnedBounds(f.digits, turn);
        const double centre = turnedCentreY(f.digits, turn);
        double left = 0, right = photo.width, top = 0, bottom = photo.height;
        for (const RealField& g : fields) {
            if (&g == &f) continue;
            const cv::Rect2d other = turnedBounds(g.digits, turn);
            if (overlap(own.x, own.br().x, other.x, other.br().x)) {
                const double otherCentre = turnedCentreY(g.digits, turn);
                if (otherCentre < centre) top = std::max(top, (centre + otherCentre) / 2);
                if (otherCentre > centre) bottom = std::min(bottom, (centre + otherCentre) / 2);
            } else if (overlap(own.y, own.br().y, other.y, other.br().y)) {
                if (other.x < own.x) left = std::max(left, (other.br().x + own.x) / 2);
                if (other.x > own.x) right = std::min(right, (own.br().x + other.x) / 2);
            }
        }
        f.room = cv::Rect2d(left, top, right - left, bottom - top);
    }
}

}  // namespace

std::vector<RealField> readRealFields(const std::string& folder, std::vector<std::string>* skipped) {
    readout::labels::LabelsFile labels;
    std::string error;
    if (!readout::labels::loadLabels(folder + "/labels.tsv", labels, error)) throw std::runtime_error(error);
    std::map<std::string, PhotoBoxes> boxes = readBoxes(folder + "/boxes.tsv");
    std::vector<RealField> fields;
    auto skip = [&](const std::string& path, size_t field, const std::string& why) {
        if (skipped) skipped->push_back(path + " field " + std::to_string(field) + ": " + why);
    };
    for (const readout::labels::Label& label : labels.labels) {
        PhotoBoxes& photo = boxes[label.path];
        std::vector<std::string> texts;
        for (const std::string& t : splitBy(label.expected, ' ')) {
            if (!t.empty()) texts.push_back(t);
        }
        for (const auto& [number, digitBoxes] : photo.fields) {
            if (number < 0 || number >= static_cast<int>(texts.size())) skip(label.path, number, "no such field in the labels");
        }
        std::vector<RealField> photoFields;
        for (size_t i = 0; i < texts.size(); ++i) {
            std::vector<DigitBox>& digitBoxes = photo.fields[static_cast<int>(i)];
            const std::string problem = fieldProblem(texts[i], digitBoxes);
            if (!problem.empty()) {
                skip(label.path, i, problem);
                continue;
            }
            RealField field;
            field.path = readout::labels::imagePathOf(labels, label);
            field.source = label.source;
            field.text = texts[i];
            for (const DigitBox& d : digitBoxes) {
                field.digits.push_back(d.box);
                field.box = field.box.empty() ? d.box : field.box | d.box;
            }
            field.angle = rowAngle(field.digits);
            photoFields.push_back(field);
        }
        makeRoom(photoFields, photo.size);
        fields.insert(fields.end(), photoFields.begin(), photoFields.end());
    }
    return fields;
}

RowSample cutRealField(const cv::Mat& grey, const RealField& field, RandomSource& random) {
    const std::vector<cv::Rect> digits = field.digits.empty() ? std::vector<cv::Rect>{field.box} : field.digits;
    std::vector<double> heights;
    for (const cv::Rect& d : digits) heights.push_back(d.height);
    const double height = std::max(1.0, median(heights));
    cv::Mat turn = levelling(field);
    const cv::Rect2d room = field.room.empty() ? cv::Rect2d(-farAway, -farAway, 2 * farAway, 2 * farAway) : field.room;
    cv::Rect2d content = turnedBounds(digits, turn);
    // Loose boxes reaching into a neighbouring field are cut at the room.
    const double inTop = std::max(content.y, room.y), inBottom = std::min(content.br().y, room.br().y);
    if (inTop < inBottom) content = cv::Rect2d(content.x, inTop, content.width, inBottom - inTop);
    const int left = jitteredMargin(height, 0.1, 0.8, random), right = jitteredMargin(height, 0.1, 0.8, random);
    const int top = jitteredMargin(height, 0.1, 0.5, random), bottom = jitteredMargin(height, 0.1, 0.5, random);
    const int x0 = cvFloor(std::min(content.x, std::max(content.x - left, room.x)));
    const int y0 = cvFloor(std::min(content.y, std::max(content.y - top, room.y)));
    const int x1 = cvCeil(std::max(content.br().x, std::min(content.br().x + right, room.br().x)));
    const int y1 = cvCeil(std::max(content.br().y, std::min(content.br().y + bottom, room.br().y)));
    const cv::Rect cut(x0, y0, x1 - x0, y1 - y0);
    turn.at<double>(0, 2) -= cut.x;
    turn.at<double>(1, 2) -= cut.y;
    RowSample sample;
    cv::warpAffine(grey, sample.image, turn, cut.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    sample.text = field.text;
    sample.pointsLabelled = false;
    sample.kind = "real-" + field.source;
    return sample;
}

std::string originalPhotoOf(const std::string& path) { return path.substr(0, path.find(".rf.")); }

bool heldOut(const std::string& path, const std::vector<std::string>& sortedOriginals) {
    const auto at = std::lower_bound(sortedOriginals.begin(), sortedOriginals.end(), originalPhotoOf(path));
    return (at - sortedOriginals.begin()) % heldOutEvery == heldOutEvery - 1;
}

}  // namespace readout::train
