#include "labels/reading_match.h"

#include <cctype>

namespace readout::labels {

namespace {

std::string keep(const std::string& text, bool keepPoint) {
    std::string kept;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) || (keepPoint && c == '.')) kept += c;
    }
    return kept;
}

}  // namespace

bool matchesLabel(const std::string& answer, const std::string& expected, LabelMode mode) {
    const bool keepPoint = mode == LabelMode::exact;
    return keep(answer, keepPoint) == keep(expected, keepPoint);
}

bool matchesDigits(const std::string& answer, const std::string& expected) {
    return matchesLabel(answer, expected, LabelMode::digits);
}

}  // namespace readout::labels
