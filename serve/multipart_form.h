#pragma once

#include <map>
#include <string>
#include <string_view>

namespace readout::serve {

// True for the content type multipart/form-data, whatever its parameters.
bool isMultipartForm(std::string_view contentType);

// The fields of a multipart/form-data body (RFC 7578) by name, each its bytes as sent, seen where they lie in the
// body; a name that comes twice keeps its first part. False when the content type names no boundary or the body
// is no such form (a part without a name, or no closing delimiter).
bool parseMultipartForm(std::string_view contentType, std::string_view body,
                        std::map<std::string, std::string_view>& fields);

}  // namespace readout::serve
