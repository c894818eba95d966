/*
 * Loads the service's token from a file and checks Authorization headers against it. loadToken
 * refuses an empty token, and the comparison relies on that.
 */
#include "serve/bearer_token.h"

#include <fstream>

#include <strings.h>

namespace readout::serve {

namespace {

constexpr const char* scheme = "Bearer ";
constexpr size_t schemeLength = 7;

// The secret must not be empty, as its size divides the index. The wrapped index keeps a longer
// input in range; the size test makes "abab" fail against "ab", though each character matches.
bool sameSecret(const std::string& given, const std::string& secret) {
    unsigned char difference = given.size() == secret.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ secret[i % secret.size()]);
    }
    return difference == 0;
}

}  // namespace

bool loadToken(const std::string& path, std::string& token, std::string& error) {
    std::ifstream file(path);
    if (!file || !std::getline(file, token)) {
        error = "--token-file: cannot read " + path;
        return false;
    }
    // getline drops only the newline, so a file with CRLF line ends leaves this character.
    if (!token.empty() && token.back() == '\r') token.pop_back();
    if (token.empty()) {
        error = "--token-file: the first line of " + path + " is empty; it is the token";
        return false;
    }
    return true;
}

bool authorizes(const std::string& authorization, const std::string& token) {
    // The scheme's name is case-insensitive (RFC 9110); the token is not.
    if (authorization.size() < schemeLength || ::strncasecmp(authorization.c_str(), scheme, schemeLength) != 0) {
        return false;
    }
    return sameSecret(authorization.substr(schemeLength), token);
}

}  // namespace readout::serve
