#pragma once

#include <array>
#include <string>
#include <vector>

#include <httplib.h>

#include "host/engine.h"

namespace readout::serve {

// What a POST /v1/read asks for.
struct ReadRequest {
    host::Engine engine = host::defaultEngine;  // query engine
    bool all = false;                          // query all
    float minConfidence = 0.0f;                // query min_confidence
};

// The query's choices; "" or what is wrong with them (an engine that is not served, a value out of range).
std::string parseReadQuery(const httplib::Request& request, host::Engine defaultEngine,
                           const std::array<bool, 3>& served, ReadRequest& read);

// Receives the image's bytes as they come: the multipart form's field "image", or else the whole body, whatever
// its content type (httplib would otherwise parse a form-encoded body as query parameters). Returns 200, or the
// status of a body that could not be received: 413 over mostBytes, 400 cut short or malformed. The image is
// empty when none was given. With expected, the form's field "expected" too, which counts towards mostBytes
// (expected is left as it was when the form has no such field).
int receiveImage(const httplib::Request& request, const httplib::ContentReader& read, size_t mostBytes,
                 std::vector<unsigned char>& image, std::string* expected = nullptr);

}  // namespace readout::serve
