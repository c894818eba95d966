/*
 * Splits a multipart/form-data body into named fields without copying their contents.
 * parseMultipartForm gets the boundary from the content type through parameter, then goes from
 * delimiter to delimiter, handing the header lines of each part to partName, which uses parameter
 * again to find the field's name. The values are views into body, so its bytes must stay in place
 * while the fields are used. After a failure, fields may still hold the parts read before it.
 */
#include "serve/multipart_form.h"

#include <strings.h>

namespace readout::serve {

namespace {

constexpr std::string_view formType = "multipart/form-data";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view headEnd = "\r\n\r\n";
constexpr size_t mostBoundaryBytes = 70;  // RFC 2046

bool sameWord(std::string_view a, std::string_view b) {
    // The sizes are compared first because string views need not end in a null byte; strncasecmp
    // then reads no further than both reach.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The value of a parameter ("; name=value" or "; name=\"quoted\\\" value\"") of a header's value, or false.
bool parameter(std::string_view value, std::string_view name, std::string& found) {
    size_t at = value.find(';');
    while (at != std::string_view::npos) {
        const std::string_view rest = value.substr(at + 1);
        const size_t equals = rest.find('=');
        if (equals == std::string_view::npos) return false;
        const std::string_view start = trimmed(rest.substr(equals + 1));
        if (!sameWord(trimmed(rest.substr(0, equals)), name)) {
            at = value.find(';', at + 1);
            continue;
        }
        found.clear();
        if (start.empty() || start.front() != '"') {
            // An unquoted value runs to the next semicolon or the end, so "; boundary=abc; x=1"
            // gives abc.
            found = trimmed(start.substr(0, start.find(';')));
            return true;
        }
        for (size_t i = 1; i < start.size(); ++i) {
            if (start[i] == '"') return true;
            // A backslash is dropped and the byte after it taken literally, so an escaped quote
            // does not end the value.
            if (start[i] == '\\' && i + 1 < start.size()) ++i;
            found += start[i];
        }
        // The closing quote never came, so the value is refused, though found holds what was read.
        return false;
    }
    return false;
}

// The form-data name of a part from its header lines.
bool partName(std::string_view head, std::string& name) {
    while (!head.empty()) {
        const size_t end = head.find(lineEnd);
        const std::string_view line = head.substr(0, end);
        // The head moves past this line before the line is judged, so that the continue below
        // cannot loop on it forever.
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + lineEnd.size());
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !sameWord(trimmed(line.substr(0, colon)), "Content-Disposition")) {
            continue;
        }
        const std::string_view disposition = line.substr(colon + 1);
        return sameWord(trimmed(disposition.substr(0, disposition.find(';'))), "form-data") &&
               parameter(disposition, "name", name);
    }
    return false;
}

}  // namespace

bool isMultipartForm(std::string_view contentType) {
    return sameWord(trimmed(contentType.substr(0, contentType.find(';'))), formType);
}

bool parseMultipartForm(std::string_view contentType, std::string_view body,
                        std::map<std::string, std::string_view>& fields) {
    fields.clear();
    std::string boundary;
    if (!isMultipartForm(contentType) || !parameter(contentType, "boundary", boundary) || boundary.empty() ||
        boundary.size() > mostBoundaryBytes) {
        return false;
    }
    // The line end belongs to the delimiter, not to the content before it: with boundary X, the
    // bytes "abc\r\n--X" give the content "abc".
    const std::string delimiter = std::string(lineEnd) + "--" + boundary;
    // The first delimiter may open the body, without the line end before it; what comes before is a preamble.
    const std::string_view opening = std::string_view(delimiter).substr(lineEnd.size());
    const bool opens = body.substr(0, opening.size()) == opening;
    size_t at = opens ? 0 : body.find(delimiter);
    if (at == std::string_view::npos) return false;
    at += opens ? opening.size() : delimiter.size();
    for (;;) {
        if (body.substr(at, 2) == "--") return true;
        // What follows the delimiter on its line is padding; then the part's header lines, a blank line and its
        // content. A part without header lines has the blank line at once.
        const size_t lineEnds = body.find(lineEnd, at);
        // The search starts at the line end itself, not after it, so that a blank line straight
        // after the delimiter is found. Then headEnds equals lineEnds and lies before headStart,
        // which is why the length below is set to 0 instead of wrapping around.
        const size_t headEnds = lineEnds == std::string_view::npos ? lineEnds : body.find(headEnd, lineEnds);
        if (headEnds == std::string_view::npos) return false;
        const size_t headStart = lineEnds + lineEnd.size();
        const std::string_view head = body.substr(headStart, headEnds >= headStart ? headEnds - headStart : 0);
        const size_t start = headEnds + headEnd.size();
        const size_t end = body.find(delimiter, start);
        std::string name;
        if (end == std::string_view::npos || !partName(head, name)) return false;
        // emplace leaves an existing entry alone, which is how the first of two parts with one
        // name is kept.
        fields.emplace(std::move(name), body.substr(start, end - start));
        at = end + delimiter.size();
    }
}

}  // namespace readout::serve
