// The request log holds the client's bytes only as escapes that cannot break or forge its lines.
#include <gtest/gtest.h>

#include "serve/request_log.h"

namespace readout::serve {
namespace {

TEST(RequestLog, EscapesEveryByteThatCouldBreakOrForgeALine) {
    const struct {
        std::string method;
        std::string path;
        std::string line;
    } cases[] = {
        {"GET", "/healthz", "readout: GET /healthz 200\n"},
        {"GET", "/a\nreadout: GET /forged 200", "readout: GET /a\\x0areadout:\\x20GET\\x20/forged\\x20200 200\n"},
        {"GET", "/\r\x1b[31m\x7f", "readout: GET /\\x0d\\x1b[31m\\x7f 200\n"},
        {"GET", "/caf\xc3\xa9\\x", "readout: GET /caf\\xc3\\xa9\\x5cx 200\n"},
        {"", "", "readout: - - 200\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(requestLogLine(c.method, c.path, 200), c.line) << c.path;
}

}  // namespace
}  // namespace readout::serve
