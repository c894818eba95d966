#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine.h"
#include "serve/route.h"

namespace readout::serve {

// What a POST /v1/read asks for.
struct ReadRequest {
    host::Engine engine = host::defaultEngine;  // query engine
    bool all = false;                          // query all
    float minConfidence = 0.0f;                // query min_confidence
};

// The query's choices; "" or what is wrong with them (an engine that is not served, a value out of range).
std::string parseReadQuery(const std::map<std::string, std::string>& query, host::Engine defaultEngine,
                           const std::array<bool, 3>& served, ReadRequest& read);

// The name of the field that holds the image.
constexpr const char* imageField = "image";
// The answer to a body that is not the form its content type says.
constexpr const char* notTheFormMessage = "the body is not the multipart/form-data form its content type says";
// The answer to a request that gives no image, or an empty one.
constexpr const char* noImageMessage = "no image given: send it as the request body, or as the form field 'image'";

// The request's fields by name, seen where they lie in its body: a multipart form's every field, or else the
// whole body as the field "image", whatever its content type. False when the body is not the form its content
// type says.
bool formFields(const Request& request, std::map<std::string, std::string_view>& fields);

// A field's bytes; empty when the field was not given.
std::vector<unsigned char> fieldBytes(const std::map<std::string, std::string_view>& fields, const std::string& name);

// The image of a request whose fields formFields gave: a form's field "image", or else the whole body, moved out
// of the request rather than copied, since it may be 20 MB. The fields see nothing of the body after.
std::vector<unsigned char> takeImage(Request& request, const std::map<std::string, std::string_view>& fields);

}  // namespace readout::serve
