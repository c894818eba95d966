/*
 * Splits a request target into its decoded path and query parameters. parseTarget cuts at the raw
 * '?', '&' and '=' first and decodes each piece afterwards, so an encoded separator such as %26
 * stays part of a name or value. Each piece must decode to well-formed UTF-8, or the whole target
 * is refused; path and query may then be partly filled.
 */
#include "serve/request_target.h"

#include <cstdint>

namespace readout::serve {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool percentDecode(std::string_view text, bool plusIsSpace, std::string& decoded) {
    decoded.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            decoded += ' ';
        } else if (c != '%') {
            decoded += c;
        } else {
            // Both digits must lie within the text, so "%4" at the end is refused. "%2F" gives 2 *
            // 16 + 15 = 47, a slash.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0) return false;
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return true;
}

// A UTF-8 sequence as its first byte tells it: its length and that byte's bits of the code point. Length 0 for a
// byte that starts none (a continuation byte, the lead of an overlong two-byte form, or of a point beyond U+10FFFF).
struct Lead {
    size_t length;
    uint32_t bits;
};

Lead leadOf(uint8_t byte) {
    if (byte < 0x80) return {1, byte};
    if (byte < 0xc2) return {0, 0};
    if (byte < 0xe0) return {2, byte & 0x1fu};
    if (byte < 0xf0) return {3, byte & 0x0fu};
    if (byte < 0xf5) return {4, byte & 0x07u};
    return {0, 0};
}

// Well-formed UTF-8 (RFC 3629): no overlong form, no surrogate, nothing above U+10FFFF.
bool isUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Lead lead = leadOf(static_cast<uint8_t>(text[i]));
        const size_t length = lead.length;
        uint32_t point = lead.bits;
        // The length is checked before the continuation bytes are read, so a sequence cut short at
        // the end is refused.
        if (length == 0 || text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xc0u) != 0x80u) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC, the
            // euro sign.
            point = (point << 6) | (next & 0x3fu);
        }
        // Overlong two-byte forms were already refused by leadOf. The upper limit is still needed,
        // since F4 90 80 80 has an accepted lead but gives 0x110000.
        const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        if (overlong || (point >= 0xd800 && point <= 0xdfff) || point > 0x10ffff) return false;
        i += length;
    }
    return true;
}

// A plus sign means a space only in the query; in the path it stays a plus.
bool decodePart(std::string_view text, bool inQuery, std::string& decoded) {
    return percentDecode(text, inQuery, decoded) && isUtf8(decoded);
}

}  // namespace

bool parseTarget(std::string_view target, std::string& path, std::map<std::string, std::string>& query) {
    query.clear();
    const size_t mark = target.find('?');
    if (!decodePart(target.substr(0, mark), false, path)) return false;
    if (mark == std::string_view::npos) return true;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const size_t end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Stray separators, as in "a=1&&b=2", are skipped.
        if (pair.empty()) continue;
        const size_t equals = pair.find('=');
        std::string name;
        std::string value;
        if (!decodePart(pair.substr(0, equals), true, name)) return false;
        if (equals != std::string_view::npos && !decodePart(pair.substr(equals + 1), true, value)) return false;
        // A repeated name keeps its first value; "all" and "all=" both store an empty one.
        query.emplace(std::move(name), std::move(value));
    }
    return true;
}

}  // namespace readout::serve
