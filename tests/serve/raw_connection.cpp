/*
 * Speaks HTTP over a bare loopback socket by sending the caller's bytes unchanged and cutting the
 * incoming stream into answers. What arrives collects in one buffer: receive() takes one whole
 * answer off its front and leaves the rest for the next call, and closedByServer() reports a close
 * only while that buffer is empty. Answers therefore have to be taken before the close is asked
 * about.
 */
#include "raw_connection.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace readout::testing {

namespace {

// Holds for each wait, not for a whole answer: one that trickles in may take longer in all.
constexpr int patienceMilliseconds = 30000;

// Reads what comes next into received; false at the end of the stream, on an error or after the patience.
bool readMore(int socket, std::string& received) {
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, patienceMilliseconds) <= 0) return false;
    char bytes[65536];
    const ssize_t got = ::recv(socket, bytes, sizeof bytes, 0);
    if (got <= 0) return false;
    received.append(bytes, static_cast<size_t>(got));
    return true;
}

std::string lowered(std::string text) {
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF,
    // which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

RawConnection::RawConnection(int port) {
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 || ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect to the server");
    }
}

RawConnection::~RawConnection() { ::close(socket); }

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would
        // end the test program.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

std::optional<RawAnswer> RawConnection::receive() {
    size_t headEnd = received.find("\r\n\r\n");
    while (headEnd == std::string::npos) {
        if (!readMore(socket, received)) return std::nullopt;
        headEnd = received.find("\r\n\r\n");
    }
    RawAnswer answer;
    // Keeps the last field's line break, so that every line ends in one and the loop below stops
    // exactly at the end of head.
    const std::string head = received.substr(0, headEnd + 2);
    // In "HTTP/1.1 200 OK" the first space is at 8, so the three characters from 9 give 200.
    answer.status = std::stoi(head.substr(head.find(' ') + 1, 3));
    for (size_t line = head.find("\r\n") + 2; line < head.size(); line = head.find("\r\n", line) + 2) {
        const size_t colon = head.find(':', line);
        const size_t end = head.find("\r\n", line);
        const size_t value = head.find_first_not_of(' ', colon + 1);
        answer.fields[lowered(head.substr(line, colon - line))] = head.substr(value, end - value);
    }
    // An interim answer (100 Continue) has no body.
    const auto declared = answer.fields.find("content-length");
    const size_t length = declared == answer.fields.end() ? 0 : std::stoul(declared->second);
    while (received.size() < headEnd + 4 + length) {
        if (!readMore(socket, received)) return std::nullopt;
    }
    answer.body = received.substr(headEnd + 4, length);
    received.erase(0, headEnd + 4 + length);
    return answer;
}

bool RawConnection::closedByServer() {
    while (received.empty()) {
        pollfd ready{socket, POLLIN, 0};
        if (::poll(&ready, 1, patienceMilliseconds) <= 0) return false;
        char byte = 0;
        const ssize_t got = ::recv(socket, &byte, 1, 0);
        if (got == 0) return true;
        // A reset counts as closed too: TCP sends one when a socket is closed with input still
        // unread.
        if (got < 0) return errno == ECONNRESET;
        received += byte;
    }
    return false;
}

}  // namespace readout::testing
