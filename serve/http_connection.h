#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "serve/received_body.h"
#include "serve/route.h"

namespace readout::serve {

struct Front;

// Where a connection is in its requests. The first three read requests from the client, and lingering reads only
// to drop what comes; a connection is closed for a new one only when lingering, idle or at a head.
enum class Phase {
    idle,       // between requests, waiting for the next one's first byte
    head,       // receiving a request line and header fields
    body,       // receiving a body
    answering,  // the request received whole, its answer being made
    writing,    // the answer being sent
    lingering,  // the answer sent and the sending side shut; what the client still sends is read and dropped
    closed,
};

// One client's connection, its requests received and answered one at a time, in order: a pipelined request
// waits in the buffer until the one before it is answered. Shared by the loop's pending operations, each holding
// it alive until it completes.
struct Connection {
    Connection(Front& front, boost::asio::ip::tcp::socket socket);

    Front& front;
    boost::asio::ip::tcp::socket socket;
    boost::asio::steady_timer deadline;  // of the phase: its head, a window of its body, its idleness, its write
    boost::beast::flat_buffer buffer;    // received and not yet parsed
    std::optional<boost::beast::http::request_parser<ReceivedBody>> parser;
    boost::beast::http::response<boost::beast::http::string_body> response;
    Phase phase = Phase::head;
    std::chrono::steady_clock::time_point since;  // when the phase began
    bool awaiting = false;                       // a wait for the client's bytes is pending
    bool head = false;                           // the request is a HEAD: its answer goes without its body
    bool keepAlive = false;
    Request request;     // the one being received
    std::string method;  // as received, for the log
    std::string path;
    size_t windowBytes = 0;  // of the body, received in the present window
    size_t heldBytes = 0;    // of the body, counted in the front's bodies held
    unsigned answered = 0;
};

// Starts serving a connection just accepted: its first request's head is due within headerTime.
void startConnection(const std::shared_ptr<Connection>& connection);

// Closes it at once, with no answer.
void closeConnection(const std::shared_ptr<Connection>& connection);

}  // namespace readout::serve
