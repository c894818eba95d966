#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "serve/route.h"

namespace readout::serve {

struct Connection;

// What the front is asked to serve, and what it tells of each answer.
struct FrontSettings {
    size_t mostConnections = 1024;
    std::vector<Route> routes;
    // Looks at a request once its head is received, before its body is read: an answer to refuse it with (the
    // connection is then closed), or nothing to let it go on.
    std::function<std::optional<Answer>(const Request& head)> screen;
    // Called once an answer has been sent, or its sending given up, with the request's method and path as the
    // client sent them ("" when they were not received).
    std::function<void(const std::string& method, const std::string& path, int status)> answered;
};

// The HTTP front: one thread's event loop holds every connection, so that a connection waiting for its client
// costs its socket and a few hundred bytes, never a thread. At most mostConnections are open at once; when a
// new one comes and none is free, an idle kept connection is closed for it, the one idle longest, or else the
// one that has been longest at its request's head; when none of those is open either, the new connection waits
// in the listen backlog until one closes.
struct Front {
    Front(boost::asio::io_context& loop, FrontSettings settings);

    boost::asio::io_context& loop;
    FrontSettings settings;
    std::string notFound;  // the 404's message, naming the routes
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer acceptRetry;
    std::unordered_set<std::shared_ptr<Connection>> open;
    bool acceptPaused = false;  // the table is full and no connection could be closed for a new one
    size_t bodyBytesHeld = 0;   // of every open connection's request body
};

// Binds to host and port (0: any free port) and listens with backlog; the port listened on, or -1 with error
// saying why.
int listenOn(Front& front, const std::string& host, int port, int backlog, std::string& error);

// Accepts connections as they come, on the loop's thread, until stopFront.
void startAccepting(Front& front);

// Stops accepting and closes every connection.
void stopFront(Front& front);

// A connection's end, from the connection itself: it leaves the table, and a paused accept goes on.
void forgetConnection(Front& front, const std::shared_ptr<Connection>& connection);

// The 404's message: the routes the service has, "/, /healthz and POST /v1/read".
std::string notFoundMessage(const std::vector<Route>& routes);

}  // namespace readout::serve
