/*
 * Reads and writes tab-separated rows of harvested readings, and applies one row to a field.
 * Reading is strict: the first malformed line stops it with an error naming file and line. The
 * writer emits the same header that the reader demands.
 */
#include "harvested_rows.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace readout::train {

namespace {

constexpr const char* header = "path\ttext\tconfidence\tx0\ty0\tx1\ty1\tx2\ty2\tx3\ty3";
constexpr size_t columns = 11;

float numberOf(const std::string& text) {
    size_t used = 0;
    float value = 0;
    // stof reports both unparsable and out-of-range text as logic errors. Clearing used sends them
    // to the check below, which also rejects trailing characters: "1.5x" uses 3 of 4.
    try {
        value = std::stof(text, &used);
    } catch (const std::logic_error&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) throw std::runtime_error("'" + text + "' is not a number");
    return value;
}

}  // namespace

std::map<std::string, HarvestedRow> readHarvestedRows(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::map<std::string, HarvestedRow> rows;
    std::string line;
    std::getline(in, line);
    if (line != header) throw std::runtime_error(file + " line 1: the header is not '" + std::string(header) + "'");
    for (int number = 2; std::getline(in, line); ++number) {
        // Blank lines are skipped but still counted, so reported line numbers match the file.
        if (line.empty()) continue;
        std::vector<std::string> f;
        std::stringstream stream(line);
        for (std::string part; std::getline(stream, part, '\t');) f.push_back(part);
        try {
            if (f.size() != columns) throw std::runtime_error(std::to_string(f.size()) + " columns, not 11");
            if (f[0].empty() || f[1].empty()) throw std::runtime_error("no path or no text");
            if (f[1].find_first_not_of("0123456789.-") != std::string::npos)
                throw std::runtime_error("text '" + f[1] + "' is not a number");
            HarvestedRow row{f[0], f[1], numberOf(f[2]), {}};
            // Corner c takes columns 3 + 2c and 4 + 2c, so the last corner reads columns 9 and 10.
            for (size_t c = 0; c < 4; ++c) row.corners[c] = {numberOf(f[3 + 2 * c]), numberOf(f[4 + 2 * c])};
            // A later line with the same path replaces the earlier one.
            rows[row.path] = row;
        } catch (const std::runtime_error& e) {
            // Adds the position to errors from the checks above and from numberOf.
            throw std::runtime_error(file + " line " + std::to_string(number) + ": " + e.what());
        }
    }
    return rows;
}

void writeHarvestedRows(const std::string& file, const std::vector<HarvestedRow>& rows) {
    std::ofstream out(file);
    if (!out) throw std::runtime_error("cannot write " + file);
    out << header << "\n" << std::fixed << std::setprecision(2);
    for (const HarvestedRow& row : rows) {
        // Precision persists on the stream, so it is raised to four decimals for the confidence
        // and set back to two for the corners.
        out << row.path << "\t" << row.text << "\t" << std::setprecision(4) << row.confidence << std::setprecision(2);
        for (const cv::Point2f& p : row.corners) out << "\t" << p.x << "\t" << p.y;
        out << "\n";
    }
    if (!out) throw std::runtime_error("cannot write " + file);
}

void placeHarvested(RealField& field, const HarvestedRow& row) {
    // In digits mode the field keeps its own label and takes only the corners; otherwise the row's
    // text is used as well.
    placeField(field, row.corners, field.mode == labels::LabelMode::digits ? field.label : row.text);
}

}  // namespace readout::train
