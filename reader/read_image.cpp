#include "read_image.h"

#include <algorithm>
#include <cctype>

#include "image_row.h"
#include "read_row.h"
#include "window_rows.h"

namespace readout::reader {

namespace {

bool hasDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

const std::vector<RowSource>& defaultRowSources() {
    static const std::vector<RowSource> sources = {imageAsRow, windowRows};
    return sources;
}

std::vector<Reading> readImage(const cv::Mat& grey, cv::dnn::Net& recogniser, const std::vector<RowSource>& sources) {
    std::vector<Reading> readings;
    bool sure = false;
    for (RowSource source : sources) {
        if (sure) break;
        for (const Row& row : source(grey)) {
            Reading reading = readRow(row, recogniser);
            if (!hasDigit(reading.text)) continue;
            sure = sure || reading.confidence >= sureConfidence;
            readings.push_back(std::move(reading));
        }
    }
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.confidence > b.confidence; });
    std::vector<Reading> distinct;
    for (Reading& reading : readings) {
        const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                      [&](const Reading& kept) { return kept.text == reading.text; });
        if (!seen) distinct.push_back(std::move(reading));
    }
    return distinct;
}

}  // namespace readout::reader
