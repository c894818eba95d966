/*
 * Drives each HTTP connection through its phases with asynchronous waits. Bytes go from awaitBytes
 * through readAvailable to parseReceived, which passes a head to headReceived and a whole request
 * to requestReceived; the route's answer comes back through answer and written, which start the
 * next request or let the connection linger. One timer per connection bounds the phases, and
 * pending handlers hold the connection alive. No lock is taken here, so handlers and a route's
 * callback must not run at the same time for one connection.
 */
#include "serve/http_connection.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/write.hpp>

#include "serve/answers.h"
#include "serve/http_front.h"
#include "serve/request_limits.h"
#include "serve/request_target.h"

namespace readout::serve {

namespace {

namespace net = boost::asio;
namespace http = boost::beast::http;
using boost::beast::error_code;
using Clock = std::chrono::steady_clock;
using Pointer = std::shared_ptr<Connection>;

constexpr size_t readChunk = 64u * 1024;
constexpr std::string_view interimContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr unsigned httpVersion = 11;
constexpr int malformed = 400;
constexpr int tooSlow = 408;
constexpr int bodiesFull = 503;
constexpr const char* malformedMessage =
    "the request is not one this server reads (a POST needs a Content-Length or chunked body)";
constexpr const char* targetMessage = "the request's path and query are not percent-encoded UTF-8";
constexpr const char* bodiesFullMessage = "the server holds as many request bodies as it may; try again";

std::string limitMessage(int status) {
    switch (status) {
        case 408:
            return "the request's head did not come within " + std::to_string(headerTime.count()) + " s";
        case 413:
            return "the request is over the limit of " + std::to_string(mostRequestBytes / (1024 * 1024)) + " MB";
        case 414:
            return "the request's path is too long";
        case 431:
            return "the request's header fields are over the limit of " + std::to_string(mostHeaderFields) +
                   " fields and " + std::to_string(mostHeaderBytes / 1024) + " KB";
        default:
            return malformedMessage;
    }
}

std::string bodyTooSlowMessage() {
    return "the request's body came slower than " + std::to_string(leastBodyBytesPerWindow / 1024) + " KB in " +
           std::to_string(bodyWindow.count()) + " s";
}

// A view of the same characters, not a copy: good only while the parser's message lives.
std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

void awaitBytes(const Pointer& connection);
void parseReceived(const Pointer& connection);
void answer(const Pointer& connection, Answer answer);

// Gives back what holdBody counted. Clearing the connection's own count makes a second call
// harmless, as when a connection is closed after its answer.
void releaseBody(Connection& connection) {
    connection.front.bodyBytesHeld -= connection.heldBytes;
    connection.heldBytes = 0;
}

void timedOut(const Pointer& connection);

// Moving the deadline cancels the wait before it, whose handler then comes with an error and does
// nothing.
void expireAt(const Pointer& connection, Clock::time_point when) {
    connection->deadline.expires_at(when);
    connection->deadline.async_wait([connection](const error_code& error) {
        // A wait replaced by a later deadline may still come through once; its deadline is not the present one.
        if (error || connection->phase == Phase::closed || connection->deadline.expiry() > Clock::now()) return;
        timedOut(connection);
    });
}

// Each phase starts with its full time, whatever the one before it left over.
void enter(const Pointer& connection, Phase phase, Clock::duration allowed) {
    connection->phase = phase;
    connection->since = Clock::now();
    expireAt(connection, connection->since + allowed);
}

// Closes after the answer, since the rest of a refused request may be unread and would be taken
// for the next one.
void refuse(const Pointer& connection, int status, const std::string& message) {
    Answer refusal = errorAnswer(status, message);
    refusal.close = true;
    answer(connection, std::move(refusal));
}

// A new request on the connection, its head due within the allowed time.
void beginRequest(const Pointer& connection, Phase phase, Clock::duration allowed) {
    // A Beast parser reads one message, so each request gets a new one.
    auto& parser = connection->parser.emplace();
    parser.header_limit(static_cast<std::uint32_t>(mostHeaderBytes));
    // Beast's parser of this version takes "no limit" for a limit of nothing: the declared length is judged by
    // headOverLimits instead, and the parser bounds a chunked body once its head is accepted.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.eager(false);
    connection->request = {};
    connection->response = {};
    connection->method.clear();
    connection->path.clear();
    connection->head = false;
    // heldBytes needs no reset after an earlier request, as its answer released it.
    connection->windowBytes = 0;
    enter(connection, phase, allowed);
}

// Expects a non-blocking socket. At least one byte is asked for even when none is reported, so
// that a closed peer shows as an error; at most readChunk is taken, and with 200000 bytes ready
// the rest waits for the next round.
void readAvailable(const Pointer& connection) {
    error_code error;
    const size_t ready = connection->socket.available(error);
    const size_t got =
        connection->socket.read_some(connection->buffer.prepare(std::clamp<size_t>(ready, 1, readChunk)), error);
    connection->buffer.commit(got);
    if (error == net::error::would_block) return awaitBytes(connection);
    // The client has gone, or closed its side before a request was whole: nothing is left to answer.
    if (error) return closeConnection(connection);
    // Dropped unparsed: linger has already destroyed the parser.
    if (connection->phase == Phase::lingering) {
        connection->buffer.consume(connection->buffer.size());
        return awaitBytes(connection);
    }
    parseReceived(connection);
}

void awaitBytes(const Pointer& connection) {
    // One wait at a time. A wait left over from a refused request goes on to serve the lingering
    // phase, so a second one is not needed.
    if (connection->awaiting || connection->phase == Phase::closed) return;
    connection->awaiting = true;
    connection->socket.async_wait(net::socket_base::wait_read, [connection](const error_code& error) {
        connection->awaiting = false;
        if (connection->phase == Phase::closed) return;
        if (error) return closeConnection(connection);
        // What comes while a request is answered waits for its answer: requests are answered in order.
        if (connection->phase == Phase::answering || connection->phase == Phase::writing) return;
        readAvailable(connection);
    });
}

// Counts what the body has grown by against the bodies held; false when that is over their limit.
bool holdBody(Connection& connection) {
    // The body only grows while it is parsed, so the difference is what is new: from 100000 to
    // 165536 bytes it is 65536. On a refusal neither held count changes, so releaseBody returns
    // exactly what was added.
    const size_t size = connection.parser->get().body().size();
    const size_t grown = size - connection.heldBytes;
    connection.windowBytes += grown;
    if (connection.front.bodyBytesHeld + grown > mostBodyBytesHeld) return false;
    connection.front.bodyBytesHeld += grown;
    connection.heldBytes = size;
    return true;
}

void requestReceived(const Pointer& connection) {
    // Answering has no deadline here; the next one is set when the answer is written.
    connection->deadline.cancel();
    connection->phase = Phase::answering;
    auto& message = connection->parser->get();
    // The request now answered counts too: were the limit 100, the hundredth would find 99
    // answered and close the connection.
    connection->keepAlive = message.keep_alive() && connection->answered + 1 < requestsPerConnection;
    // The body moves to the route but stays counted in heldBytes until the answer, as the route
    // may hold it that long.
    connection->request.body = std::move(message.body());
    connection->head = message.method() == http::verb::head;
    // HEAD is looked up as GET; answer then leaves the body out. The route still sees HEAD as the
    // request's method.
    const std::string method = connection->head ? "GET" : connection->request.method;
    const std::vector<Route>& routes = connection->front.settings.routes;
    const auto route = std::find_if(routes.begin(), routes.end(), [&](const Route& r) {
        return r.method == method && r.path == connection->request.path;
    });
    // A known path with another method ends here too, as both must match.
    if (route == routes.end()) return answer(connection, errorAnswer(404, connection->front.notFound));
    // The callback may come after the connection has closed; it keeps the object alive, and answer
    // then ignores it. The request is given away, which is why the connection has its own method
    // and path for the report in written.
    route->answer(std::move(connection->request), [connection](Answer given) { answer(connection, std::move(given)); });
}

// Asks for the body when the client waits to be asked: at once, as the socket takes so short a write.
bool sayContinue(const Pointer& connection) {
    // Nothing is sent to a client older than HTTP/1.1, to one that did not ask, or when bytes of
    // the body are already here.
    const auto& message = connection->parser->get();
    if (message.version() < httpVersion || !boost::beast::iequals(message[http::field::expect], "100-continue") ||
        connection->buffer.size() > 0) {
        return true;
    }
    error_code error;
    const size_t sent = connection->socket.write_some(net::buffer(interimContinue.data(), interimContinue.size()), error);
    // With nothing sent the stream is still whole and the body is awaited anyway; a part of the
    // line would garble the answer after it, so the caller closes the connection.
    return sent == 0 || sent == interimContinue.size();
}

// Judges the request before its body is read: first the target, then the settings' screen, then
// the limits. A request refused here costs no memory for its body.
void headReceived(const Pointer& connection) {
    const auto& message = connection->parser->get();
    const std::string_view target = view(message.target());
    connection->method = std::string(view(message.method_string()));
    // The undecoded path is kept first, so that a target that fails to parse is still reported
    // with one: "/a?b=1" gives "/a", and without a question mark the whole target is taken.
    connection->path = std::string(target.substr(0, target.find('?')));
    Request& request = connection->request;
    if (!parseTarget(target, request.path, request.query)) return refuse(connection, malformed, targetMessage);
    connection->path = request.path;
    request.method = connection->method;
    request.contentType = std::string(view(message[http::field::content_type]));
    request.authorization = std::string(view(message[http::field::authorization]));
    if (std::optional<Answer> refusal = connection->front.settings.screen(request)) {
        refusal->close = true;
        return answer(connection, std::move(*refusal));
    }
    const auto length = connection->parser->content_length();
    const RequestHead head{target.size(), static_cast<size_t>(std::distance(message.begin(), message.end())),
                           length.has_value(), length.value_or(0)};
    if (const int status = headOverLimits(head)) return refuse(connection, status, limitMessage(status));
    // A request without a body is complete with its head.
    if (connection->parser->is_done()) return requestReceived(connection);
    if (!sayContinue(connection)) return closeConnection(connection);
    // From here the parser itself bounds the body, which matters for a chunked one, whose length
    // is not declared.
    connection->parser->body_limit(mostRequestBytes);
    // Lets one put take as much of the body as the buffer holds, rather than stop after each part.
    connection->parser->eager(true);
    enter(connection, Phase::body, bodyWindow);
    // Part of the body may have come with the head; waiting for the socket first could stall on
    // bytes already here.
    parseReceived(connection);
}

void refuseUnparsed(const Pointer& connection, const error_code& error) {
    if (error == http::error::header_limit) {
        // The status is chosen from the bytes still in the buffer, so this must come before
        // anything clears it.
        const auto received = connection->buffer.data();
        const int status = headTooLong({static_cast<const char*>(received.data()), received.size()});
        return refuse(connection, status, limitMessage(status));
    }
    if (error == http::error::body_limit) return refuse(connection, 413, limitMessage(413));
    refuse(connection, malformed, malformedMessage);
}

void parseReceived(const Pointer& connection) {
    // The first bytes end the idle wait and start the time for the head.
    if (connection->phase == Phase::idle) enter(connection, Phase::head, headerTime);
    while (connection->buffer.size() > 0) {
        error_code error;
        const size_t used = connection->parser->put(connection->buffer.data(), error);
        connection->buffer.consume(used);
        // Counted after each put, so the limit is overrun by no more than one buffer's worth
        // before the request is refused.
        if (connection->phase == Phase::body && !holdBody(*connection)) {
            Answer busy = errorAnswer(bodiesFull, bodiesFullMessage);
            busy.fields.emplace_back("Retry-After", "1");
            busy.close = true;
            return answer(connection, std::move(busy));
        }
        // Only a chunk's size line can keep the parser wanting more without bound.
        if (error == http::error::need_more && connection->buffer.size() > mostHeaderBytes) {
            return refuse(connection, malformed, malformedMessage);
        }
        // Unparsed bytes stay in the buffer for the next read to add to. A put that takes nothing
        // without an error must end the loop too, or it would spin.
        if (error == http::error::need_more || (!error && used == 0)) break;
        if (error) return refuseUnparsed(connection, error);
        // The parser stops after the head, so that the head is judged before any of the body is taken.
        if (connection->phase == Phase::head) return headReceived(connection);
        if (connection->parser->is_done()) return requestReceived(connection);
    }
    awaitBytes(connection);
}

// The answer sent and the sending side shut; what the client still sends is read for a while and dropped, so that
// the kernel does not reset the connection, and the answer with it, before the client has read it.
void linger(const Pointer& connection) {
    error_code ignored;
    connection->socket.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    connection->parser.reset();
    connection->buffer.clear();
    // Bytes that come in do not move this deadline, so a client that keeps sending is still cut
    // off after lingerTime.
    enter(connection, Phase::lingering, lingerTime);
    awaitBytes(connection);
}

void written(const Pointer& connection, const error_code& error) {
    // Reported before the checks, so an answer whose writing failed or whose connection closed
    // meanwhile is reported too.
    connection->front.settings.answered(connection->method, connection->path, connection->response.result_int());
    if (connection->phase == Phase::closed) return;
    if (error) return closeConnection(connection);
    ++connection->answered;
    if (!connection->keepAlive) return linger(connection);
    // A request already received after this one is read at once; otherwise the connection waits, idle.
    if (connection->buffer.size() > 0) {
        beginRequest(connection, Phase::head, headerTime);
        return parseReceived(connection);
    }
    // The buffer is empty here; an idle connection need not keep its memory.
    connection->buffer.shrink_to_fit();
    beginRequest(connection, Phase::idle, idleTime);
    awaitBytes(connection);
}

void answer(const Pointer& connection, Answer given) {
    const Phase phase = connection->phase;
    // Only the first answer to a request counts: one that comes after a timeout's refusal or a
    // close is dropped.
    if (phase == Phase::closed || phase == Phase::writing || phase == Phase::lingering) return;
    releaseBody(*connection);
    // Outside the answering phase the request was not read to its end, so the connection cannot be
    // used again, and keepAlive may still be that of the request before.
    const bool close = given.close || phase != Phase::answering || !connection->keepAlive;
    connection->keepAlive = !close;
    auto& response = connection->response;
    response = {};
    response.version(httpVersion);
    response.result(static_cast<unsigned>(given.status));
    if (!given.contentType.empty()) response.set(http::field::content_type, given.contentType);
    for (const auto& [name, value] : given.fields) response.set(name, value);
    response.set("X-Content-Type-Options", "nosniff");
    if (close) {
        response.set(http::field::connection, "close");
    } else {
        // Answers left after this one: were the limit 100, the first answer would say 99.
        const unsigned left = requestsPerConnection - connection->answered - 1;
        response.set(http::field::keep_alive,
                     "timeout=" + std::to_string(idleTime.count()) + ", max=" + std::to_string(left));
    }
    // Set before the body is moved away, and for HEAD as well, which gets the length without the
    // body.
    response.content_length(given.body.size());
    if (!connection->head) response.body() = std::move(given.body);
    enter(connection, Phase::writing, writeTime);
    // The response lives in the connection, which the handler keeps alive until the write ends.
    http::async_write(connection->socket, response,
                      [connection](const error_code& error, size_t) { written(connection, error); });
}

void timedOut(const Pointer& connection) {
    switch (connection->phase) {
        case Phase::head:
            return refuse(connection, tooSlow, limitMessage(tooSlow));
        case Phase::body:
            // A body that came fast enough gets another window and a count from zero, so a large
            // body may take many windows but none may be too slow.
            if (connection->windowBytes >= leastBodyBytesPerWindow) {
                connection->windowBytes = 0;
                return expireAt(connection, Clock::now() + bodyWindow);
            }
            return refuse(connection, tooSlow, bodyTooSlowMessage());
        // A wait that had already run out when requestReceived cancelled the timer can still
        // arrive here; the request is whole, so it is ignored.
        case Phase::answering:
        case Phase::closed:
            return;
        // Idle, writing and lingering connections are closed without a word: there is no request
        // to answer, or its answer is already under way or sent.
        default:
            return closeConnection(connection);
    }
}

}  // namespace

// The timer takes its executor from the member socket, as the parameter of the same name has been
// moved from by then.
Connection::Connection(Front& front, boost::asio::ip::tcp::socket socket)
    : front(front), socket(std::move(socket)), deadline(this->socket.get_executor()) {}

// A new connection starts in the head phase, not the idle one, so its first request is due within
// headerTime.
void startConnection(const Pointer& connection) {
    beginRequest(connection, Phase::head, headerTime);
    awaitBytes(connection);
}

void closeConnection(const Pointer& connection) {
    if (connection->phase == Phase::closed) return;
    // Set before the rest, so that handlers still to come see a closed connection and a second
    // call returns at once.
    connection->phase = Phase::closed;
    releaseBody(*connection);
    error_code ignored;
    connection->deadline.cancel();
    connection->socket.close(ignored);
    forgetConnection(connection->front, connection);
}

}  // namespace readout::serve
