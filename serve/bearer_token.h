#pragma once

#include <string>

namespace readout::serve {

// The token in a token file: its first line, without the line end. On failure false, with error saying why (the
// file cannot be read, or its first line is empty).
bool loadToken(const std::string& path, std::string& token, std::string& error);

// True when an Authorization header's value is "Bearer " and the token. The token is compared in a time that
// depends only on the length of what was sent, never on how much of it matches.
bool authorizes(const std::string& authorization, const std::string& token);

}  // namespace readout::serve
