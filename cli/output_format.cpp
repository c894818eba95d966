#include "cli/output_format.h"


#include <nlohmann/json.hpp>

#include "host/measures.h"

namespace readout::cli {

namespace {

std::string formatMilliseconds(double milliseconds) { return host::formatNumber("%.3f", milliseconds); }

// A JSON string as nlohmann-json writes it; bytes that are no UTF-8 (a file name in another encoding) become U+FFFD,
// so that the line stays JSON.
std::string jsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string codeOf(const host::Outcome& outcome) { return std::to_string(host::exitCode(outcome.status)); }

// "12.5 (0.98)" for a measured reading, the text alone for another.
std::string textReading(const host::Reading& reading) {
    return reading.measured ? reading.text + " (" + host::formatNumber("%.2f", reading.confidence) + ")" : reading.text;
}

std::string textLine(bool bare, bool all, const std::string& file, const host::Outcome& outcome) {
    std::string shown = outcome.text;
    if (all) {
        shown.clear();
        for (const host::Reading& reading : outcome.readings) {
            shown += (shown.empty() ? "" : ", ") + textReading(reading);
        }
    }
    if (bare) return shown + "\n";
    return oneLine(file) + ":" + (shown.empty() ? "" : " " + shown) + "\n";
}

// The confidence and corners columns: "0.9812\t1.0,2.0,...,8.0", or two empty fields.
std::string tsvMeasures(const host::Reading* reading) {
    if (!reading || !reading->measured) return "\t";
    const host::MeasureTexts texts = host::measureTexts(*reading);
    std::string corners;
    for (const std::string& coordinate : texts.corners) corners += (corners.empty() ? "" : ",") + coordinate;
    return texts.confidence + "\t" + corners;
}

std::string tsvRow(const std::string& file, const host::Outcome& outcome, const host::Reading* reading) {
    return oneLine(file) + "\t" + (reading ? reading->text : outcome.text) + "\t" + codeOf(outcome) + "\t" +
           formatMilliseconds(outcome.milliseconds) + "\t" + tsvMeasures(reading);
}

std::string tsvRows(bool all, const std::string& file, const host::Outcome& outcome) {
    const host::Reading* best = outcome.readings.empty() ? nullptr : &outcome.readings.front();
    if (!all) return tsvRow(file, outcome, best) + "\n";
    if (!best) return tsvRow(file, outcome, nullptr) + "\t\n";
    std::string rows;
    for (size_t i = 0; i < outcome.readings.size(); ++i) {
        rows += tsvRow(file, outcome, &outcome.readings[i]) + "\t" + std::to_string(i + 1) + "\n";
    }
    return rows;
}

// The "confidence" and "corners" members, null for a reading that is not measured or is not there.
std::string jsonMeasures(const host::Reading* reading) {
    if (!reading || !reading->measured) return "\"confidence\":null,\"corners\":null";
    const host::MeasureTexts texts = host::measureTexts(*reading);
    std::string corners;
    for (size_t c = 0; c < 4; ++c) {
        corners += std::string(c == 0 ? "" : ",") + "[" + texts.corners[2 * c] + "," + texts.corners[2 * c + 1] + "]";
    }
    return "\"confidence\":" + texts.confidence + ",\"corners\":[" + corners + "]";
}

std::string jsonReadings(const std::vector<host::Reading>& readings) {
    std::string array;
    for (const host::Reading& reading : readings) {
        array += std::string(array.empty() ? "" : ",") + "{\"text\":" + jsonString(reading.text) + "," +
                 jsonMeasures(&reading) + "}";
    }
    return "[" + array + "]";
}

std::string jsonLine(bool all, const std::string& file, const host::Outcome& outcome) {
    const host::Reading* best = outcome.readings.empty() ? nullptr : &outcome.readings.front();
    std::string line = "{\"file\":" + jsonString(file) + ",\"text\":" + jsonString(outcome.text) +
                       ",\"code\":" + codeOf(outcome) +
                       ",\"milliseconds\":" + formatMilliseconds(outcome.milliseconds) + "," + jsonMeasures(best);
    if (all) line += ",\"readings\":" + jsonReadings(outcome.readings);
    if (!outcome.message.empty()) line += ",\"error\":" + jsonString(outcome.message);
    return line + "}\n";
}

}  // namespace

std::string oneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        if (c == '\\') line += "\\\\";
        else if (c == '\t') line += "\\t";
        else if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else line += c;
    }
    return line;
}

std::string formatHeader(Format format, bool all) {
    if (format != Format::tsv) return "";
    return std::string("file\ttext\tcode\tmilliseconds\tconfidence\tcorners") + (all ? "\trank" : "") + "\n";
}

std::string formatOutcome(Format format, bool bare, bool all, const std::string& file, const host::Outcome& outcome) {
    switch (format) {
        case Format::text:
            return outcome.status == host::Status::badInput ? "" : textLine(bare, all, file, outcome);
        case Format::tsv:
            return tsvRows(all, file, outcome);
        case Format::json:
            return jsonLine(all, file, outcome);
    }
    return "";
}

}  // namespace readout::cli
