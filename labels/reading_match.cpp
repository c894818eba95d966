#include "labels/reading_match.h"

#include <algorithm>
#include <cctype>

namespace readout::labels {

namespace {

constexpr char point = '.';

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string keep(const std::string& text, bool keepPoint) {
    std::string kept;
    for (const char c : text) {
        if (isDigit(c) || (keepPoint && c == point)) kept += c;
    }
    return kept;
}

// Digits as the number they write: no leading zero, and "0" for none at all.
std::string numberOf(const std::string& digits) {
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// One less than a number written as numberOf writes it, in the same form; "" below 0. Done on the text, so that
// no count of digits overflows.
std::string oneLess(std::string number) {
    if (number == "0") return "";
    size_t last = number.size() - 1;
    for (; number[last] == '0'; --last) number[last] = '9';
    --number[last];
    return numberOf(number);
}

bool matchesWholeLitres(const std::string& answer, const std::string& expected) {
    if (!isWholeNumber(expected)) return false;
    const std::string kept = keep(answer, true);
    const size_t at = kept.find(point);
    if (at == std::string::npos || at + 1 == kept.size()) return false;
    // One point only: the decimals are digits.
    if (kept.find(point, at + 1) != std::string::npos) return false;
    const std::string whole = numberOf(kept.substr(0, at));
    const std::string litres = numberOf(expected);
    return whole == litres || whole == oneLess(litres);
}

}  // namespace

bool matchesLabel(const std::string& answer, const std::string& expected, LabelMode mode) {
    if (mode == LabelMode::wholeLitres) return matchesWholeLitres(answer, expected);
    const bool keepPoint = mode == LabelMode::exact;
    return keep(answer, keepPoint) == keep(expected, keepPoint);
}

bool matchesWithPoint(const std::string& answer, const std::string& expected, LabelMode mode) {
    return matchesLabel(answer, expected, mode == LabelMode::wholeLitres ? mode : LabelMode::exact);
}

bool matchesWithoutPoint(const std::string& answer, const std::string& expected, LabelMode mode) {
    return matchesLabel(answer, expected, mode == LabelMode::wholeLitres ? mode : LabelMode::digits);
}

bool isWholeNumber(const std::string& text) { return !text.empty() && std::all_of(text.begin(), text.end(), isDigit); }

}  // namespace readout::labels
