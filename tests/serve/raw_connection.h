#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace readout::testing {

// An answer as it came on the wire.
struct RawAnswer {
    int status = 0;
    std::map<std::string, std::string> fields;  // by lower-case name
    std::string body;

    // A field's value, "" when it is not there.
    std::string field(const std::string& lowerCaseName) const {
        const auto found = fields.find(lowerCaseName);
        return found == fields.end() ? "" : found->second;
    }
};

// A TCP connection to the server on loopback that sends exactly the bytes it is given, so that a test can send
// what no HTTP client library would: a head cut short, requests pipelined, a body that is never sent.
struct RawConnection {
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False once the server has closed the connection.
    bool send(std::string_view bytes);
    // The next answer; nothing when the connection ended first or nothing came for half a minute.
    std::optional<RawAnswer> receive();
    // True when the server has closed the connection once everything before has been read.
    bool closedByServer();

    int socket = -1;
    std::string received;  // not yet taken as an answer
};

}  // namespace readout::testing
