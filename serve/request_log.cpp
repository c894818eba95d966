/*
 * Builds one log line per request, escaping the client's bytes so that they stay on that line.
 */
#include "serve/request_log.h"

namespace readout::serve {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

std::string escaped(std::string_view bytes) {
    if (bytes.empty()) return "-";
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside hexDigits;
        // a space becomes \x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte < 0x7f && byte != '\\') {
            text += c;
        } else {
            text += "\\x";
            text += hexDigits[byte >> 4];
            text += hexDigits[byte & 0xf];
        }
    }
    return text;
}

}  // namespace

std::string requestLogLine(std::string_view method, std::string_view path, int status) {
    return "readout: " + escaped(method) + " " + escaped(path) + " " + std::to_string(status) + "\n";
}

}  // namespace readout::serve
