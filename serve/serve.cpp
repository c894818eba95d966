#include "serve/serve.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <memory>
#include <cstdio>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <nlohmann/json.hpp>

#include "host/complain.h"
#include "host/status.h"
#include "serve/answers.h"
#include "serve/bearer_token.h"
#include "serve/descriptor_limit.h"
#include "serve/http_front.h"
#include "serve/label_request.h"
#include "serve/metrics.h"
#include "serve/page.h"
#include "serve/read_request.h"
#include "serve/read_route.h"
#include "serve/request_log.h"
#include "serve/service.h"

namespace readout::serve {

namespace {

constexpr int cannotListen = 6;
constexpr size_t largeBufferBytes = 256 * 1024;
constexpr size_t mostArenas = 4;
// Descriptors kept for what is not a connection: the listening socket, the workers' sockets, standard streams.
constexpr size_t descriptorsBesideConnections = 64;
// The page runs its own inline script and styles, talks to this server only, and is shown in no other's frame.
constexpr const char* pagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src blob:; connect-src 'self'; "
    "frame-ancestors 'none'";

bool needsToken(const std::string& path) { return path.rfind("/v1/", 0) == 0 || path == "/metrics"; }

// A request to a guarded path without the token is refused before its body is read.
std::optional<Answer> checkToken(const Service& service, const Request& head) {
    if (service.token.empty() || !needsToken(head.path) || authorizes(head.authorization, service.token)) {
        return std::nullopt;
    }
    Answer refusal = errorAnswer(401, "this server needs 'Authorization: Bearer TOKEN' with its token");
    refusal.fields.emplace_back("WWW-Authenticate", "Bearer");
    return refusal;
}

Answer pageAnswer() {
    return {200, "text/html; charset=utf-8", pageHtml, {{"Content-Security-Policy", pagePolicy}}, false};
}

Answer healthAnswer(Service& service) {
    nlohmann::json engines = nlohmann::json::array();
    for (const host::Engine engine : host::allEngines) {
        if (service.workers.served[static_cast<size_t>(engine)]) engines.push_back(host::engineName(engine));
    }
    const int alive = service.workers.alive;
    const nlohmann::json health = {{"ready", alive > 0},
                                   {"workers", alive},
                                   {"engine", host::engineName(service.options.engine)},
                                   {"engines", engines},
                                   {"collecting", service.labels != nullptr}};
    return jsonAnswer(alive > 0 ? 200 : 503, health);
}

Answer metricsAnswer(Service& service) {
    return {200, "text/plain; version=0.0.4",
            prometheusText(service.metrics, service.workers.alive, service.workers.replaced), {}, false};
}

// POST /v1/label: an image and its expected reading, from the form's fields or else from the query. Storing it
// writes and syncs files, which the event loop must not wait for: the label store's own thread does it and hands
// the answer back to the loop.
void storeLabelOf(Service& service, Request request, Respond respond) {
    std::map<std::string, std::string_view> fields;
    if (!formFields(request, fields)) return respond(errorAnswer(400, notTheFormMessage));
    const auto expected = fields.find("expected");
    const auto asked = request.query.find("expected");
    std::string label = expected != fields.end() ? std::string(expected->second)
                        : asked != request.query.end() ? asked->second
                                                       : "";
    boost::asio::post(service.labelWriter, [&service, photo = takeImage(request, fields), label = std::move(label),
                                            respond = std::move(respond)]() mutable {
        boost::asio::post(service.loop, [answer = answerLabel(service.labels.get(), photo, label),
                                         respond = std::move(respond)] { respond(answer); });
    });
}

// Every route the service has: one line a route.
std::vector<Route> routes(Service& service) {
    return {
        {"GET", "/", [](Request, Respond respond) { respond(pageAnswer()); }},
        {"GET", "/healthz", [&service](Request, Respond respond) { respond(healthAnswer(service)); }},
        {"GET", "/metrics", [&service](Request, Respond respond) { respond(metricsAnswer(service)); }},
        {"POST", "/v1/read",
         [&service](Request request, Respond respond) { answerRead(service, std::move(request), std::move(respond)); }},
        {"POST", "/v1/label",
         [&service](Request request, Respond respond) { storeLabelOf(service, std::move(request), std::move(respond)); }},
    };
}

FrontSettings frontSettings(Service& service, size_t descriptors) {
    FrontSettings settings;
    const size_t room = descriptors > descriptorsBesideConnections ? descriptors - descriptorsBesideConnections : 1;
    settings.mostConnections = std::min(static_cast<size_t>(service.options.connections), room);
    if (settings.mostConnections < static_cast<size_t>(service.options.connections)) {
        host::complain("serving " + std::to_string(settings.mostConnections) +
                       " connections at once, as this process may open " + std::to_string(descriptors) +
                       " descriptors");
    }
    settings.routes = routes(service);
    settings.screen = [&service](const Request& head) { return checkToken(service, head); };
    settings.answered = [&service](const std::string& method, const std::string& path, int status) {
        countResponse(service.metrics, status);
        std::fputs(requestLogLine(method, path, status).c_str(), stderr);
    };
    return settings;
}

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

int serveUntilStopped(Service& service, Front& front) {
    const ServeOptions& options = service.options;
    std::string error;
    // The listen backlog holds the connections beyond those served, as many again.
    const int port = listenOn(front, options.host, options.port, options.connections, error);
    if (port < 0) {
        host::complain("cannot listen on " + options.host + " port " + std::to_string(options.port) + ": " + error);
        return cannotListen;
    }
    const size_t workers = service.workers.processes.size();
    std::fprintf(stderr, "readout: serving http://%s:%d/ with %zu worker%s, engine %s%s\n", options.host.c_str(), port,
                 workers, workers == 1 ? "" : "s", host::engineName(options.engine).c_str(),
                 service.token.empty() ? "" : ", token required");
    if (!isLoopback(options.host) && service.token.empty()) {
        host::complain("listening beyond this machine without --token-file: whoever reaches it may read with it");
    }
    std::fflush(stderr);
    boost::asio::signal_set stops(service.loop, SIGINT, SIGTERM);
    stops.async_wait([&](const boost::system::error_code&, int) {
        stopFront(front);
        service.loop.stop();
    });
    startAccepting(front);
    service.loop.run();
    return 0;
}

}  // namespace

// Every request brings an image of up to 20 MB into the server. glibc would raise its mmap threshold after the
// first large free and then keep such buffers in its arenas, so that the server's memory climbs with the largest
// photos it has held; buffers above a fixed threshold go back to the system when freed instead.
void returnLargeBuffersWhenFreed() {
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeBufferBytes));
    ::mallopt(M_ARENA_MAX, static_cast<int>(mostArenas));
}

int runServe(const ServeOptions& options) {
    std::signal(SIGPIPE, SIG_IGN);
    returnLargeBuffersWhenFreed();
    if (options.workerSocket >= 0) {
        readRequests(options.workerSocket, options.modelFolder);
        // What a worker leaves behind is the server's to judge; it exits without its atexit work.
        _exit(0);
    }
    const size_t descriptors = raiseDescriptorLimit();
    boost::asio::io_context loop(1);
    Service service(options, loop);
    std::string error;
    if (!options.tokenFile.empty() && !loadToken(options.tokenFile, service.token, error)) {
        host::complain(error);
        return host::exitCode(host::Status::badUsage);
    }
    std::vector<std::string> notes;
    if (!options.collectFolder.empty()) {
        service.labels = std::make_unique<LabelStore>();
        error = openLabelStore(options.collectFolder, *service.labels, notes);
        if (!error.empty()) {
            host::complain(error);
            return host::exitCode(host::Status::badUsage);
        }
    }
    service.workers.settings = {options.modelFolder, options.engine, options.timeLimitSeconds};
    error = startWorkers(workerCount(options), service.workers, notes);
    if (!error.empty()) {
        host::complain(error);
        return host::exitCode(host::Status::noNetwork);
    }
    for (const std::string& note : notes) host::complain(note);
    Front front(loop, frontSettings(service, descriptors));
    startDispatching(service.workers, service.queue, service.metrics);
    const int status = serveUntilStopped(service, front);
    service.labelWriter.join();
    stopWorkers(service.workers, service.queue);
    return status;
}

}  // namespace readout::serve
