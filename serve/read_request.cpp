#include "serve/read_request.h"

#include "host/refuse_unsure.h"

namespace readout::serve {

namespace {

constexpr const char* imageField = "image";
constexpr const char* expectedField = "expected";

// "all", "all=1", "all=true" ask for every reading; "all=0" and "all=false" do not.
bool parseSwitch(const std::string& value, bool& on) {
    if (value.empty() || value == "1" || value == "true") on = true;
    else if (value == "0" || value == "false") on = false;
    else return false;
    return true;
}

}  // namespace

std::string parseReadQuery(const httplib::Request& request, host::Engine defaultEngine,
                           const std::array<bool, 3>& served, ReadRequest& read) {
    read.engine = defaultEngine;
    if (request.has_param("engine")) {
        const std::string name = request.get_param_value("engine");
        if (!host::parseEngine(name, read.engine)) return "engine is exact, harder or learned, not '" + name + "'";
        if (!served[static_cast<size_t>(read.engine)]) return "engine " + name + " is not served here";
    }
    if (request.has_param("all") && !parseSwitch(request.get_param_value("all"), read.all)) {
        return "all is 1, true, 0 or false, not '" + request.get_param_value("all") + "'";
    }
    if (request.has_param("min_confidence")) {
        const std::string value = request.get_param_value("min_confidence");
        if (!host::parseConfidence(value, read.minConfidence)) {
            return "min_confidence wants a number from 0 to 1, not '" + value + "'";
        }
        if (read.engine != host::Engine::learned) {
            return "min_confidence needs the confidences of the learned engine, which engine " +
                   host::engineName(read.engine) + " does not give";
        }
    }
    return "";
}

int receiveImage(const httplib::Request& request, const httplib::ContentReader& read, size_t mostBytes,
                 std::vector<unsigned char>& image, std::string* expected) {
    bool tooLarge = false;
    size_t kept = 0;
    // httplib bounds a body whose length is declared; a chunked one is bounded here, as it arrives.
    const auto keep = [&](auto& into, const char* data, size_t size) {
        tooLarge = kept + size > mostBytes;
        if (!tooLarge) into.insert(into.end(), data, data + size);
        kept += size;
        return !tooLarge;
    };
    bool inImage = false;
    bool inExpected = false;
    const auto field = [&](const httplib::MultipartFormData& header) {
        inImage = header.name == imageField;
        inExpected = expected != nullptr && header.name == expectedField;
        if (inExpected) expected->clear();
        return true;
    };
    const auto keepField = [&](const char* data, size_t size) {
        if (inExpected) return keep(*expected, data, size);
        return !inImage || keep(image, data, size);
    };
    const bool received = request.is_multipart_form_data()
                              ? read(field, keepField)
                              : read([&](const char* data, size_t size) { return keep(image, data, size); });
    if (received) return 200;
    return tooLarge ? 413 : 400;
}

}  // namespace readout::serve
