/*
 * Turns a read request's query and body into the engine, the options and the image bytes.
 * parseReadQuery handles the query alone; formFields then gives views into the request's body, and
 * takeImage uses them to get the image. That order matters, because takeImage may move the body
 * away: other fields have to be read before it.
 */
#include "serve/read_request.h"

#include <string_view>
#include <utility>

#include "host/refuse_unsure.h"
#include "serve/multipart_form.h"

namespace readout::serve {

namespace {

// "all", "all=1", "all=true" ask for every reading; "all=0" and "all=false" do not.
bool parseSwitch(const std::string& value, bool& on) {
    // An empty value counts as on, since a bare "all" in the query arrives with one. On a false
    // return the switch keeps its value.
    if (value.empty() || value == "1" || value == "true") on = true;
    else if (value == "0" || value == "false") on = false;
    else return false;
    return true;
}

const std::string* valueOf(const std::map<std::string, std::string>& query, const std::string& name) {
    const auto found = query.find(name);
    return found == query.end() ? nullptr : &found->second;
}

}  // namespace

std::string parseReadQuery(const std::map<std::string, std::string>& query, host::Engine defaultEngine,
                           const std::array<bool, 3>& served, ReadRequest& read) {
    // The engine is settled first because the min_confidence check below depends on it. Read is
    // filled in along the way, so it is only meaningful when "" is returned.
    read.engine = defaultEngine;
    if (const std::string* name = valueOf(query, "engine")) {
        if (!host::parseEngine(*name, read.engine)) return "engine is exact, harder or learned, not '" + *name + "'";
        if (!served[static_cast<size_t>(read.engine)]) return "engine " + *name + " is not served here";
    }
    if (const std::string* all = valueOf(query, "all"); all && !parseSwitch(*all, read.all)) {
        return "all is 1, true, 0 or false, not '" + *all + "'";
    }
    if (const std::string* value = valueOf(query, "min_confidence")) {
        if (!host::parseConfidence(*value, read.minConfidence)) {
            return "min_confidence wants a number from 0 to 1, not '" + *value + "'";
        }
        // Even min_confidence=0 is refused for another engine: what counts is that it was given.
        if (read.engine != host::Engine::learned) {
            return "min_confidence needs the confidences of the learned engine, which engine " +
                   host::engineName(read.engine) + " does not give";
        }
    }
    return "";
}

bool formFields(const Request& request, std::map<std::string, std::string_view>& fields) {
    fields.clear();
    const std::string_view body(reinterpret_cast<const char*>(request.body.data()), request.body.size());
    if (isMultipartForm(request.contentType)) return parseMultipartForm(request.contentType, body, fields);
    fields.emplace(imageField, body);
    return true;
}

std::vector<unsigned char> fieldBytes(const std::map<std::string, std::string_view>& fields, const std::string& name) {
    const auto found = fields.find(name);
    // A missing field and an empty one look the same to the caller.
    if (found == fields.end()) return {};
    return std::vector<unsigned char>(found->second.begin(), found->second.end());
}

std::vector<unsigned char> takeImage(Request& request, const std::map<std::string, std::string_view>& fields) {
    if (isMultipartForm(request.contentType)) return fieldBytes(fields, imageField);
    return std::move(request.body);
}

}  // namespace readout::serve
