#pragma once

#include <string>
#include <string_view>

namespace readout::serve {

// The log's line for an answered request, "readout: METHOD PATH STATUS\n". The method and path are the client's
// bytes: every byte but printable ASCII, and the space and the backslash, is written as \xHH, so that no request
// can break the log's lines or forge one; what was not received is "-". Headers are never logged: they may carry
// the token.
std::string requestLogLine(std::string_view method, std::string_view path, int status);

}  // namespace readout::serve
