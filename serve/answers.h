#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/engine.h"
#include "serve/read_queue.h"
#include "serve/route.h"

namespace readout::serve {

// The HTTP status of a read: 200 for an answer (a number or none), 415 for bytes of no image format the engines
// read, 422 for an image they cannot decode (damaged, beyond the size limit), 500 when the engine or its worker
// failed.
int statusOfRead(const ReadResult& result, const std::vector<unsigned char>& image);

// The status of bytes the engines do not decode: 415 for no image format they read, 422 for an image of one.
int statusOfUndecodable(const std::vector<unsigned char>& image);

// The answer to a read: text, confidence, corners (null when the engine does not measure them), readings when
// all, the engine and the engine's milliseconds. The confidence and corners have the command line's digits.
nlohmann::json readAnswer(const host::Outcome& outcome, host::Engine engine, bool all);

// JSON as the service sends it: bytes that are not UTF-8, should any reach it, become U+FFFD.
std::string jsonText(const nlohmann::json& value);

// An error's body, {"error": message}, and an answer with it.
std::string errorBody(const std::string& message);
Answer errorAnswer(int status, const std::string& message);

// An answer whose body is the JSON value.
Answer jsonAnswer(int status, const nlohmann::json& value);

// A span of seconds as messages give it: "0.5 s", "10 s".
std::string secondsText(double seconds);

}  // namespace readout::serve
