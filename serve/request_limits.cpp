/*
 * Picks the HTTP status for a request head beyond the limits; a value exactly at its limit passes.
 */
#include "serve/request_limits.h"

namespace readout::serve {

namespace {

constexpr int uriTooLong = 414;
constexpr int fieldsTooLarge = 431;
constexpr int bodyTooLarge = 413;

}  // namespace

int headOverLimits(const RequestHead& head) {
    // The first limit exceeded decides: a long target gives 414 even when the declared body is too
    // large too.
    if (head.targetBytes > mostTargetBytes) return uriTooLong;
    if (head.fields > mostHeaderFields) return fieldsTooLarge;
    if (head.lengthDeclared && head.declaredLength > mostRequestBytes) return bodyTooLarge;
    return 0;
}

int headTooLong(std::string_view received) {
    return received.find('\n') == std::string_view::npos ? uriTooLong : fieldsTooLarge;
}

}  // namespace readout::serve
