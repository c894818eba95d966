/*
 * Turns tab-separated text into labels and finds the images they name. parseLabels takes the first
 * line that is neither empty nor a comment as the header, and the column positions found there
 * guide parseLabel through each later row. Parsing stops at the first error, whose message grows
 * on its way out: parseLabel gives the reason, parseLabels puts the line number before it and
 * loadLabels the file's path. Only loadLabels sets the folder that imagePathOf joins to relative
 * paths.
 */
#include "labels/labels_file.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "files/file_bytes.h"
#include "labels/reading_match.h"

namespace readout::labels {

namespace {

namespace fs = std::filesystem;

constexpr const char* exactName = "exact";
constexpr const char* digitsName = "digits";
constexpr const char* wholeLitresName = "whole-litres";

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    // getline yields no field after a final tab: "a.png" and a tab would give one field, not two,
    // and the row would seem short of a column.
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

// The position of each named column in the header; -1 for an absent one.
struct Columns {
    int path = -1;
    int expected = -1;
    int mode = -1;
    int source = -1;
};

// Unknown column names are ignored, and of a repeated name the last position counts.
Columns findColumns(const std::vector<std::string>& header) {
    Columns columns;
    for (size_t i = 0; i < header.size(); ++i) {
        const int position = static_cast<int>(i);
        if (header[i] == "path") columns.path = position;
        if (header[i] == "expected") columns.expected = position;
        if (header[i] == "mode") columns.mode = position;
        if (header[i] == "source") columns.source = position;
    }
    return columns;
}

// error must be empty on entry, since the result is whether it still is. Later checks overwrite
// earlier ones, so a missing path is reported ahead of a bad mode.
bool parseLabel(const std::vector<std::string>& fields, const Columns& columns, Label& label, std::string& error) {
    // With path at 0, expected at 2 and the others absent, a row needs 3 fields; fields beyond
    // that are ignored.
    const int needed = std::max({columns.path, columns.expected, columns.mode, columns.source}) + 1;
    if (static_cast<int>(fields.size()) < needed) {
        error = "has " + std::to_string(fields.size()) + " columns, the header " + std::to_string(needed);
        return false;
    }
    // path and expected are not -1 here, because parseLabels refuses a header without them.
    label.path = fields[columns.path];
    label.expected = fields[columns.expected];
    if (columns.source >= 0) label.source = fields[columns.source];
    // Without a mode column, a label is the text shown, point and all.
    const std::string mode = columns.mode >= 0 ? fields[columns.mode] : exactName;
    if (mode == exactName) label.mode = LabelMode::exact;
    else if (mode == digitsName) label.mode = LabelMode::digits;
    else if (mode == wholeLitresName) label.mode = LabelMode::wholeLitres;
    else error = "mode is exact, digits or whole-litres, not '" + mode + "'";
    // Such a label could never match: it would count every answer wrong without saying why.
    if (label.mode == LabelMode::wholeLitres && !isWholeNumber(label.expected)) {
        error = "whole-litres expects a whole number of litres, not '" + label.expected + "'";
    }
    if (label.path.empty()) error = "has no path";
    return error.empty();
}

}  // namespace

bool parseLabels(const std::string& text, LabelsFile& file, std::string& error) {
    std::istringstream stream(text);
    std::string line;
    Columns columns;
    bool headerSeen = false;
    // Skipped lines are counted too, so the number matches the line in the file.
    for (int number = 1; std::getline(stream, line); ++number) {
        // With CRLF line ends the last header name would otherwise be "expected" plus a carriage
        // return, and would not be found.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = splitTabs(line);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!headerSeen) {
            columns = findColumns(fields);
            if (columns.path < 0 || columns.expected < 0) {
                error = where + "the first line must name the columns path and expected (tab-separated)";
                return false;
            }
            file.hasSource = columns.source >= 0;
            headerSeen = true;
            continue;
        }
        Label label;
        if (!parseLabel(fields, columns, label, error)) {
            error = where + error;
            return false;
        }
        // After a failure, file still holds the rows before the bad one.
        file.labels.push_back(label);
    }
    if (file.labels.empty()) error = "lists no image";
    return error.empty();
}

bool loadLabels(const std::string& path, LabelsFile& file, std::string& error) {
    std::vector<unsigned char> bytes;
    std::string problem;
    if (!files::readFileBytes(path, bytes, problem) ||
        !parseLabels(std::string(bytes.begin(), bytes.end()), file, problem)) {
        error = path + ": " + problem;
        return false;
    }
    // "sets/a.tsv" gives "sets"; a bare "a.tsv" gives "", and imagePathOf then returns the label's
    // path as written.
    file.folder = fs::path(path).parent_path().string();
    return true;
}

std::string imagePathOf(const LabelsFile& file, const Label& label) {
    const fs::path path(label.path);
    if (path.is_absolute() || file.folder.empty()) return label.path;
    return (fs::path(file.folder) / path).string();
}

std::string modeName(LabelMode mode) {
    switch (mode) {
        case LabelMode::exact:
            return exactName;
        case LabelMode::digits:
            return digitsName;
        case LabelMode::wholeLitres:
            return wholeLitresName;
    }
    return exactName;
}

}  // namespace readout::labels
