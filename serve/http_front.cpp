#include "serve/http_front.h"

#include "serve/http_connection.h"

namespace readout::serve {

namespace {

namespace net = boost::asio;
using net::ip::tcp;
using boost::system::error_code;

// After a failed accept (out of descriptors, say), the next try: the pending connection stays in the backlog.
constexpr std::chrono::milliseconds acceptPause(100);

// How readily a connection is closed for a new one: lingering ones are on their way out, idle ones wait for a
// client that may never come back, a head may be a slow client's; the others are being served. Lower first.
int closingRank(Phase phase) {
    switch (phase) {
        case Phase::lingering:
            return 0;
        case Phase::idle:
            return 1;
        case Phase::head:
            return 2;
        default:
            return -1;
    }
}

// Closes the connection that matters least, to make room for a new one; false when every one is being served.
bool closeOneForNew(Front& front) {
    std::shared_ptr<Connection> chosen;
    for (const std::shared_ptr<Connection>& connection : front.open) {
        const int rank = closingRank(connection->phase);
        if (rank < 0) continue;
        const int chosenRank = chosen ? closingRank(chosen->phase) : 0;
        if (!chosen || rank < chosenRank || (rank == chosenRank && connection->since < chosen->since)) {
            chosen = connection;
        }
    }
    if (!chosen) return false;
    closeConnection(chosen);
    return true;
}

void acceptNext(Front& front);

void accepted(Front& front, const error_code& error, tcp::socket socket) {
    if (error == net::error::operation_aborted || !front.acceptor.is_open()) return;
    if (error) {
        front.acceptRetry.expires_after(acceptPause);
        front.acceptRetry.async_wait([&front](const error_code& waited) {
            if (!waited) acceptNext(front);
        });
        return;
    }
    error_code ignored;
    // Answers are small and written whole: waiting to fill a packet would only add latency.
    socket.set_option(tcp::no_delay(true), ignored);
    socket.non_blocking(true, ignored);
    auto connection = std::make_shared<Connection>(front, std::move(socket));
    front.open.insert(connection);
    startConnection(connection);
    acceptNext(front);
}

// Waits for a connection to come before making room for it, so that a full table closes nothing until then.
void acceptNext(Front& front) {
    front.acceptor.async_wait(tcp::acceptor::wait_read, [&front](const error_code& error) {
        if (error || !front.acceptor.is_open()) return;
        if (front.open.size() >= front.settings.mostConnections && !closeOneForNew(front)) {
            front.acceptPaused = true;
            return;
        }
        front.acceptor.async_accept(
            [&front](const error_code& failure, tcp::socket socket) { accepted(front, failure, std::move(socket)); });
    });
}

}  // namespace

Front::Front(boost::asio::io_context& loop, FrontSettings settings)
    : loop(loop),
      settings(std::move(settings)),
      notFound(notFoundMessage(this->settings.routes)),
      acceptor(loop),
      acceptRetry(loop) {}

int listenOn(Front& front, const std::string& host, int port, int backlog, std::string& error) {
    tcp::resolver resolver(front.loop);
    error_code failure;
    const auto endpoints = resolver.resolve(host, std::to_string(port),
                                            tcp::resolver::passive | tcp::resolver::numeric_service, failure);
    for (const auto& entry : endpoints) {
        tcp::acceptor& acceptor = front.acceptor;
        acceptor.open(entry.endpoint().protocol(), failure);
        if (failure) continue;
        // Another process must not listen on the same port beside this one and take its requests: reuse_address
        // only lets the port be taken again while old connections to it wind down.
        acceptor.set_option(tcp::acceptor::reuse_address(true), failure);
        if (!failure) acceptor.bind(entry.endpoint(), failure);
        if (!failure) acceptor.listen(backlog, failure);
        if (!failure) return acceptor.local_endpoint().port();
        acceptor.close();
    }
    error = failure.message();
    return -1;
}

void startAccepting(Front& front) { acceptNext(front); }

void stopFront(Front& front) {
    error_code ignored;
    front.acceptor.close(ignored);
    front.acceptRetry.cancel();
    const auto open = front.open;
    for (const std::shared_ptr<Connection>& connection : open) closeConnection(connection);
}

void forgetConnection(Front& front, const std::shared_ptr<Connection>& connection) {
    front.open.erase(connection);
    if (!front.acceptPaused) return;
    front.acceptPaused = false;
    acceptNext(front);
}

std::string notFoundMessage(const std::vector<Route>& routes) {
    std::string names;
    for (size_t i = 0; i < routes.size(); ++i) {
        if (i > 0) names += i + 1 == routes.size() ? " and " : ", ";
        names += routes[i].method == "GET" ? routes[i].path : routes[i].method + " " + routes[i].path;
    }
    return "no such page: the service has " + names;
}

}  // namespace readout::serve
