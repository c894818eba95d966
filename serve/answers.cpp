#include "serve/answers.h"

#include <cmath>

#include "host/reader.h"
#include "decode/image_header.h"

namespace readout::serve {

namespace {

// The precision the command line's JSON lines give each number.
double rounded(double value, double scale) { return std::round(value * scale) / scale; }

nlohmann::json cornersOf(const host::Reading& reading) {
    nlohmann::json corners = nlohmann::json::array();
    for (size_t c = 0; c < 4; ++c) {
        corners.push_back({rounded(reading.corners[2 * c], 10), rounded(reading.corners[2 * c + 1], 10)});
    }
    return corners;
}

nlohmann::json readingOf(const host::Reading& reading) {
    const bool measured = reading.measured;
    return {{"text", reading.text},
            {"confidence", measured ? nlohmann::json(rounded(reading.confidence, 1e4)) : nlohmann::json(nullptr)},
            {"corners", measured ? cornersOf(reading) : nlohmann::json(nullptr)}};
}

}  // namespace

int statusOfRead(const ReadResult& result, const std::vector<unsigned char>& image) {
    if (result.workerStopped || host::failedInsideLibrary(result.outcome)) return 500;
    if (result.outcome.status != host::Status::badInput) return 200;
    return statusOfUndecodable(image);
}

int statusOfUndecodable(const std::vector<unsigned char>& image) {
    const decode::ImageHeader header = decode::readImageHeader(image.data(), image.size());
    return header.format.empty() || !header.readable ? 415 : 422;
}

nlohmann::json readAnswer(const host::Outcome& outcome, host::Engine engine, bool all) {
    nlohmann::json answer = readingOf(outcome.readings.empty() ? host::Reading{} : outcome.readings.front());
    answer["text"] = outcome.text;
    if (all) {
        answer["readings"] = nlohmann::json::array();
        for (const host::Reading& reading : outcome.readings) answer["readings"].push_back(readingOf(reading));
    }
    answer["engine"] = host::engineName(engine);
    answer["milliseconds"] = rounded(outcome.milliseconds, 1e3);
    return answer;
}

std::string errorBody(const std::string& message) { return nlohmann::json{{"error", message}}.dump(); }

}  // namespace readout::serve
