/*
 * Checks a photo and its expected reading, stores them and turns the outcome into an HTTP answer.
 * The first check to fail decides the status, so storeLabel is reached only with a non-empty
 * photo, an accepted header and a well-formed reading. It relies on that order, as it checks none
 * of these itself.
 */
#include "serve/label_request.h"

#include <nlohmann/json.hpp>

#include "decode/decode_image.h"
#include "decode/image_header.h"
#include "host/complain.h"
#include "host/undecodable.h"
#include "serve/answers.h"
#include "serve/read_request.h"

namespace readout::serve {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string problemWithExpected(const std::string& expected) {
    if (expected.empty()) {
        return "no expected reading given: send it as the form field 'expected' or the query's expected";
    }
    if (expected.size() > mostExpectedCharacters) {
        return "expected is at most " + std::to_string(mostExpectedCharacters) + " characters";
    }
    size_t digits = 0;
    size_t points = 0;
    // A minus is skipped in first place only; anywhere else it is refused like a tab or a letter.
    // "-12.5" starts at index 1 and counts three digits and one point, "-" alone ends with no
    // digit, and ".5" and "5." both pass.
    for (size_t i = expected[0] == '-' ? 1 : 0; i < expected.size(); ++i) {
        if (isDigit(expected[i])) ++digits;
        else if (expected[i] == '.') ++points;
        else return "expected holds digits, at most one point and an optional leading minus, and nothing else";
    }
    if (digits == 0) return "expected holds no digit";
    if (points > 1) return "expected holds more than one point";
    return "";
}

Answer answerLabel(LabelStore* store, const std::vector<unsigned char>& photo, const std::string& expected) {
    if (store == nullptr) return errorAnswer(404, "this server collects no labels: start it with --collect DIR");
    if (photo.empty()) return errorAnswer(400, noImageMessage);
    const std::string problem = problemWithExpected(expected);
    if (!problem.empty()) return errorAnswer(400, problem);
    const decode::ImageHeader header = decode::readImageHeader(photo.data(), photo.size());
    if (decode::refusalOfHeader(header, photo.size()) != decode::Refusal::none) {
        return errorAnswer(statusOfUndecodable(photo), host::describeUndecodable(photo));
    }
    const StoredLabel stored = storeLabel(*store, photo, expected);
    // The store's error can name paths in its folder, so it goes to complain and the client gets a
    // fixed sentence.
    if (!stored.error.empty()) {
        host::complain(stored.error);
        return errorAnswer(500, "the label could not be stored");
    }
    // A duplicate with an unchanged reading also gets 200, though nothing is written for it.
    return jsonAnswer(stored.duplicate ? 200 : 201, {{"stored", stored.name}, {"duplicate", stored.duplicate}});
}

}  // namespace readout::serve
