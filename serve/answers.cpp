/*
 * Turns the outcomes of reads and errors into HTTP statuses and JSON bodies. statusOfRead
 * separates failures of the service from images it cannot read, and readAnswer builds the body of
 * a read. Bodies made by errorAnswer and jsonAnswer are written by jsonText, so that they treat
 * bad bytes alike.
 */
#include "serve/answers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "decode/image_header.h"
#include "host/measures.h"
#include "host/reader.h"

namespace readout::serve {

namespace {

constexpr const char* jsonType = "application/json";
constexpr double millisecondScale = 1e3;  // the command line's JSON lines give microseconds

// With a scale of 1000, 12.34567 becomes 12346 / 1000 = 12.346.
double rounded(double value, double scale) { return std::round(value * scale) / scale; }

// The number the text names: the JSON writer then gives its shortest form, the text's digits.
nlohmann::json number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// An unmeasured reading keeps its keys with null values, so clients find the same fields either
// way. The corner texts are a flat list, corner c at 2c and 2c + 1.
nlohmann::json readingOf(const host::Reading& reading) {
    if (!reading.measured) return {{"text", reading.text}, {"confidence", nullptr}, {"corners", nullptr}};
    const host::MeasureTexts texts = host::measureTexts(reading);
    nlohmann::json corners = nlohmann::json::array();
    for (size_t c = 0; c < 4; ++c) corners.push_back({number(texts.corners[2 * c]), number(texts.corners[2 * c + 1])});
    return {{"text", reading.text}, {"confidence", number(texts.confidence)}, {"corners", corners}};
}

}  // namespace

// Failures of the worker or library are asked for first, so they give 500 whatever the status
// says. Only bad input needs a look at the image's header.
int statusOfRead(const ReadResult& result, const std::vector<unsigned char>& image) {
    if (result.workerStopped || host::failedInsideLibrary(result.outcome)) return 500;
    if (result.outcome.status != host::Status::badInput) return 200;
    return statusOfUndecodable(image);
}

int statusOfUndecodable(const std::vector<unsigned char>& image) {
    const decode::ImageHeader header = decode::readImageHeader(image.data(), image.size());
    return header.format.empty() || !header.readable ? 415 : 422;
}

// Confidence and corners come from the first reading, the text from the outcome. Without readings
// an empty Reading stands in, so the keys are still there.
nlohmann::json readAnswer(const host::Outcome& outcome, host::Engine engine, bool all) {
    nlohmann::json answer = readingOf(outcome.readings.empty() ? host::Reading{} : outcome.readings.front());
    answer["text"] = outcome.text;
    if (all) {
        // Set before the loop, so that no readings give an empty array rather than a missing key.
        answer["readings"] = nlohmann::json::array();
        for (const host::Reading& reading : outcome.readings) answer["readings"].push_back(readingOf(reading));
    }
    answer["engine"] = host::engineName(engine);
    answer["milliseconds"] = rounded(outcome.milliseconds, millisecondScale);
    return answer;
}

std::string jsonText(const nlohmann::json& value) {
    // The default error handler would throw on bytes that are not UTF-8. The indent of -1 keeps
    // the text on one line.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string errorBody(const std::string& message) { return jsonText({{"error", message}}); }

Answer errorAnswer(int status, const std::string& message) { return {status, jsonType, errorBody(message), {}, false}; }

Answer jsonAnswer(int status, const nlohmann::json& value) { return {status, jsonType, jsonText(value), {}, false}; }

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

}  // namespace readout::serve
