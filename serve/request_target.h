#pragma once

#include <map>
#include <string>
#include <string_view>

namespace readout::serve {

// A request target ("/v1/read?engine=exact&all") as its path and its query's names and values, each
// percent-decoded ('+' in the query as a space). A name that comes twice keeps its first value; a name without
// '=' has the value "". False when a '%' is not followed by two hexadecimal digits, or when the path, a name or
// a value decodes to bytes that are not UTF-8.
bool parseTarget(std::string_view target, std::string& path, std::map<std::string, std::string>& query);

}  // namespace readout::serve
