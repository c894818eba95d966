#include "cli/output_format.h"

#include <cstdio>

namespace readout::cli {

namespace {

std::string formatMilliseconds(double milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", milliseconds);
    return text;
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

std::string codeOf(const Outcome& outcome) { return std::to_string(exitCode(outcome.status)); }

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

std::string formatHeader(Format format) { return format == Format::tsv ? "file\ttext\tcode\tmilliseconds\n" : ""; }

std::string formatOutcome(Format format, bool bare, const std::string& file, const Outcome& outcome) {
    switch (format) {
        case Format::text:
            if (outcome.status == Status::badInput) return "";
            if (bare) return outcome.text + "\n";
            return oneLine(file) + ":" + (outcome.text.empty() ? "" : " " + outcome.text) + "\n";
        case Format::tsv:
            return oneLine(file) + "\t" + outcome.text + "\t" + codeOf(outcome) + "\t" +
                   formatMilliseconds(outcome.milliseconds) + "\n";
        case Format::json: {
            std::string line = "{\"file\":" + jsonString(file) + ",\"text\":" + jsonString(outcome.text) +
                               ",\"code\":" + codeOf(outcome) +
                               ",\"milliseconds\":" + formatMilliseconds(outcome.milliseconds);
            if (!outcome.message.empty()) line += ",\"error\":" + jsonString(outcome.message);
            return line + "}\n";
        }
    }
    return "";
}

}  // namespace readout::cli
