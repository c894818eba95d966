/*
 * Finds where the number stands in photos that have a label but no known place for it, by reading
 * them and comparing the readings with the label. harvestRows loads the unplaced fields,
 * harvestedRowsOf reads their photos on several threads, and the rows that got a text are written
 * out. Results keep the index of their field, which lets the threads fill them independently and
 * lets the counting find the source again. An empty text stands for a photo without a usable
 * reading.
 */
#include "row_harvest.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "labels/reading_match.h"
#include "photo_readers.h"
#include "read_image.h"

namespace readout::train {

namespace {

// Counts the characters after the first point: "12.50" gives 2, while "12" and "12." both give 0.
size_t decimalsOf(const std::string& text) {
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : text.size() - point - 1;
}

// Leaves out points and other signs, so "12.50" and "1250" compare as equal.
std::string digitsOf(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// The fewest characters changed, added or dropped to make a into b.
size_t editDistance(const std::string& a, const std::string& b) {
    // Two lines of the distance table are enough: previous belongs to the first i - 1 characters
    // of a, current to the first i. The start line is the cost of adding the first j characters of
    // b to nothing.
    std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        // The cheapest of dropping a's character, adding b's, or changing one into the other,
        // which is free when they are equal.
        for (size_t j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
        std::swap(previous, current);
    }
    // The swap has moved the last finished line into previous; with an empty a it is still the
    // start line, giving b's length.
    return previous[b.size()];
}

}  // namespace

const reader::Reading* nearestReading(const std::vector<reader::Reading>& readings, const RealField& field) {
    // Such a label lacks the decimals, so it could not stand in as the row's text, which is how
    // harvestedRowsOf uses it.
    if (field.mode == labels::LabelMode::wholeLitres) return nullptr;
    const std::string label = digitsOf(field.label);
    // A label of 6 digits or more allows 2 edits, one of 3 to 5 digits allows 1, and a shorter one
    // needs equal digits.
    const size_t allowed = std::min(nearLabelEdits, label.size() / 3);
    const reader::Reading* nearest = nullptr;
    // Starting one above the limit lets the strict comparison below both enforce the limit and
    // keep the first of equally near readings.
    size_t best = allowed + 1;
    for (const reader::Reading& reading : readings) {
        const size_t edits = editDistance(digitsOf(reading.text), label);
        if (edits < best) {
            best = edits;
            nearest = &reading;
        }
    }
    return nearest;
}

const reader::Reading* allowedReading(const std::vector<reader::Reading>& readings, const RealField& field) {
    const reader::Reading* chosen = nullptr;
    for (const reader::Reading& reading : readings) {
        if (!labels::matchesLabel(reading.text, field.label, field.mode)) continue;
        // For label 23 in whole litres, a leading 23.4 is only remembered and a later 23.45 is
        // returned; in the other modes the first match ends the search.
        if (field.mode != labels::LabelMode::wholeLitres || decimalsOf(reading.text) == volumeDecimals) return &reading;
        if (chosen == nullptr) chosen = &reading;
    }
    return chosen;
}

std::vector<HarvestedRow> harvestedRowsOf(const std::vector<RealField>& fields, const std::string& modelFolder,
                                          int threads, bool nearLabels) {
    std::vector<HarvestedRow> found(fields.size());
    // Set before reading, so that a photo which yields nothing still carries its path.
    for (size_t i = 0; i < fields.size(); ++i) found[i].path = fields[i].path;
    readEachPhoto(fields, modelFolder, threads, [&](size_t i, const reader::ColourImage& image,
                                                    reader::LearnedModels& m) {
        const RealField& field = fields[i];
        const std::vector<reader::Reading> readings =
            reader::readImage(image.grey, m.recogniser, m.sources, nullptr, image.colour, &m.scorer);
        if (const reader::Reading* reading = allowedReading(readings, field)) {
            found[i] = {field.path, reading->text, reading->confidence, reading->corners};
            return;
        }
        if (!nearLabels) return;
        std::vector<reader::Reading> candidates;
        for (reader::RowReading& candidate : reader::readCandidates(image.grey, m.recogniser, m.sources, nullptr, image.colour))
            candidates.push_back(std::move(candidate.reading));
        // The text is taken from the label because the reading may be wrong; only its place and
        // confidence are kept. The pointer leads into candidates, which must live until the copy
        // is made.
        if (const reader::Reading* reading = nearestReading(candidates, field))
            found[i] = {field.path, field.label, reading->confidence, reading->corners};
    });
    return found;
}

int harvestRows(const RealPhotoOptions& real, const std::string& modelFolder, const std::string& output, int threads,
                std::ostream& log) {
    RealPhotoOptions unharvested = real;
    unharvested.harvested.clear();
    const RealPhotoSet set = loadRealPhotoSet(unharvested, threads, log);
    const std::string folder = real.folder + "/";
    std::vector<HarvestedRow> found = harvestedRowsOf(set.unplaced, modelFolder, threads);
    // Makes paths relative to the photo folder: "photos/a/1.jpg" under "photos" becomes "a/1.jpg".
    // Searching backwards from position 0 tests the start only, and a path elsewhere stays whole.
    for (HarvestedRow& row : found)
        if (row.path.rfind(folder, 0) == 0) row.path = row.path.substr(folder.size());
    std::map<std::string, std::pair<int, int>> bySource;  // photos read, labelled
    std::vector<HarvestedRow> rows;
    for (size_t i = 0; i < found.size(); ++i) {
        // The first photo of a source creates its pair as zeros. Photos without a text count as
        // read too, so the log shows how many failed.
        auto& [read, labelled] = bySource[set.unplaced[i].source];
        ++read;
        if (found[i].text.empty()) continue;
        ++labelled;
        rows.push_back(found[i]);
    }
    writeHarvestedRows(output, rows);
    for (const auto& [source, counts] : bySource)
        log << "harvested " << source << ": " << counts.second << " of " << counts.first << " photos labelled\n";
    log << "wrote " << rows.size() << " rows to " << output << "\n";
    return static_cast<int>(rows.size());
}

}  // namespace readout::train
