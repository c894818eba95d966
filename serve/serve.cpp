#include "serve/serve.h"

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "host/refuse_unsure.h"
#include "host/complain.h"
#include "host/status.h"
#include "serve/answers.h"
#include "serve/bearer_token.h"
#include "serve/connection_pool.h"
#include "serve/label_request.h"
#include "serve/label_store.h"
#include "serve/metrics.h"
#include "serve/page.h"
#include "serve/read_queue.h"
#include "serve/read_request.h"
#include "serve/worker_set.h"

namespace readout::serve {

namespace {

constexpr int cannotListen = 6;
constexpr time_t socketTimeoutSeconds = 5;
constexpr size_t requestsPerConnection = 1000;
constexpr const char* jsonType = "application/json";
constexpr size_t largeBufferBytes = 256 * 1024;
constexpr size_t mostArenas = 4;
// The page runs its own inline script and styles and talks to this server only.
constexpr const char* pagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src blob:; connect-src 'self'";

// What every handler shares.
struct Service {
    explicit Service(const ServeOptions& options) : options(options), queue(static_cast<size_t>(options.queue)) {}

    const ServeOptions& options;
    std::string token;  // "" when none is needed
    Metrics metrics;
    ReadQueue queue;
    WorkerSet workers;
    std::unique_ptr<LabelStore> labels;  // nullptr unless --collect
    int listeningSocket = -1;
};

void answerError(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_content(errorBody(message), jsonType);
}

// The status's own message, for the answers httplib makes itself (an unknown path, a body over the limit).
std::string messageFor(int status) {
    switch (status) {
        case 400:
            return "the request is not one this server reads (a POST needs a Content-Length or chunked body)";
        case 404:
            return "no such page: the service has /, /healthz, /metrics, POST /v1/read and POST /v1/label";
        case 413:
            return "the request is over the limit of " + std::to_string(mostRequestBytes / (1024 * 1024)) + " MB";
        case 414:
            return "the request's path is too long";
        default:
            return "the request was refused (HTTP status " + std::to_string(status) + ")";
    }
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", value);
    return text;
}

bool needsToken(const std::string& path) { return path.rfind("/v1/", 0) == 0 || path == "/metrics"; }

httplib::Server::HandlerResponse checkToken(const Service& service, const httplib::Request& request,
                                            httplib::Response& response) {
    if (service.token.empty() || !needsToken(request.path) ||
        authorizes(request.get_header_value("Authorization"), service.token)) {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    response.set_header("WWW-Authenticate", "Bearer");
    // What the client sent after its headers is not read: the connection cannot carry another request.
    response.set_header("Connection", "close");
    answerError(response, 401, "this server needs 'Authorization: Bearer TOKEN' with its token");
    return httplib::Server::HandlerResponse::Handled;
}

void answerRead(const ReadResult& result, const ReadJob& job, const ReadRequest& read, Service& service,
                httplib::Response& response) {
    const int status = statusOfRead(result, job.image);
    if (status != 200) {
        answerError(response, status, result.outcome.message);
        return;
    }
    countImageRead(service.metrics, job.engine);
    const host::Outcome shown = host::refuseUnsure(result.outcome, read.minConfidence);
    response.set_content(readAnswer(shown, job.engine, read.all).dump(), jsonType);
}

// The body taken whole even when the rest of the request is wrong, so that the connection can carry the next
// request; false once answered when it could not be.
bool receiveBody(const httplib::Request& request, const httplib::ContentReader& content, httplib::Response& response,
                 std::vector<unsigned char>& image, std::string* expected = nullptr) {
    const int received = receiveImage(request, content, mostRequestBytes, image, expected);
    if (received == 200) return true;
    // A declared length over the limit is refused by httplib before any byte is read, with its own status.
    const int status = received == 400 && response.status >= 400 ? response.status : received;
    answerError(response, status, messageFor(status));
    return false;
}

void readImage(Service& service, const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader& content) {
    auto job = std::make_shared<ReadJob>();
    if (!receiveBody(request, content, response, job->image)) return;
    const Clock::time_point arrived = Clock::now();
    ReadRequest read;
    const std::string problem = parseReadQuery(request, service.options.engine, service.workers.served, read);
    if (!problem.empty()) return answerError(response, 400, problem);
    if (job->image.empty()) {
        return answerError(response, 400, "no image given: send it as the request body, or as the form field 'image'");
    }
    job->engine = read.engine;
    job->deadline = arrived + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(service.options.timeLimitSeconds));
    std::future<ReadResult> result = job->result.get_future();
    if (service.workers.alive == 0) return answerError(response, 503, "no worker process is ready to read");
    if (!service.queue.offer(job)) {
        response.set_header("Retry-After", "1");
        return answerError(response, 503, "every worker is busy and the queue is full; try again");
    }
    // The worker may be stopped for reading too long just before the request would have been answered as late.
    const bool ready = result.wait_until(job->deadline) == std::future_status::ready;
    const ReadResult answer = ready ? result.get() : ReadResult{};
    if (!ready || answer.overTime) {
        answerError(response, 503, "not read within the time limit of " + seconds(service.options.timeLimitSeconds));
    } else {
        answerRead(answer, *job, read, service, response);
    }
    countReadLatency(service.metrics, std::chrono::duration<double>(Clock::now() - arrived).count());
}

// POST /v1/label: an image and its expected reading, from the form's field or else from the query.
void labelImage(Service& service, const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& content) {
    std::vector<unsigned char> image;
    std::string expected = request.get_param_value("expected");
    if (!receiveBody(request, content, response, image, &expected)) return;
    const LabelAnswer answer = answerLabel(service.labels.get(), image, expected);
    response.status = answer.status;
    response.set_content(answer.body, jsonType);
}

void answerHealth(Service& service, httplib::Response& response) {
    nlohmann::json engines = nlohmann::json::array();
    for (const host::Engine engine : host::allEngines) {
        if (service.workers.served[static_cast<size_t>(engine)]) engines.push_back(host::engineName(engine));
    }
    const int alive = service.workers.alive;
    response.status = alive > 0 ? 200 : 503;
    response.set_content(nlohmann::json{{"ready", alive > 0},
                                        {"workers", alive},
                                        {"engine", host::engineName(service.options.engine)},
                                        {"engines", engines},
                                        {"collecting", service.labels != nullptr}}
                             .dump(),
                         jsonType);
}

void route(Service& service, httplib::Server& server) {
    server.set_pre_routing_handler(
        [&](const httplib::Request& request, httplib::Response& response) { return checkToken(service, request, response); });
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Security-Policy", pagePolicy);
        response.set_content(pageHtml, "text/html; charset=utf-8");
    });
    server.Get("/healthz", [&](const httplib::Request&, httplib::Response& response) { answerHealth(service, response); });
    server.Get("/metrics", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(prometheusText(service.metrics, service.workers.alive, service.workers.replaced),
                             "text/plain; version=0.0.4");
    });
    server.Post("/v1/read", [&](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& content) { readImage(service, request, response, content); });
    server.Post("/v1/label", [&](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& content) { labelImage(service, request, response, content); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) answerError(response, response.status, messageFor(response.status));
    });
    // Headers are not logged: they may carry the token.
    server.set_logger([&](const httplib::Request& request, const httplib::Response& response) {
        countResponse(service.metrics, response.status);
        std::fprintf(stderr, "readout: %s %s %d\n", request.method.c_str(), request.path.c_str(), response.status);
    });
}

void limit(Service& service, httplib::Server& server) {
    server.set_payload_max_length(mostRequestBytes);
    server.set_read_timeout(socketTimeoutSeconds, 0);
    server.set_write_timeout(socketTimeoutSeconds, 0);
    server.set_keep_alive_timeout(socketTimeoutSeconds);
    server.set_keep_alive_max_count(requestsPerConnection);
    // Answers are small and written in pieces: waiting to fill a packet would only add latency.
    server.set_tcp_nodelay(true);
    // httplib's default lets another process listen on the same port beside this one and take its requests.
    server.set_socket_options([&service](socket_t socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        service.listeningSocket = socket;
    });
    const auto connections = static_cast<size_t>(service.options.connections);
    server.new_task_queue = [connections] { return new ConnectionPool(connections); };
}

// The port listened on, or -1.
int bind(Service& service, httplib::Server& server) {
    const ServeOptions& options = service.options;
    const int port = options.port == 0 ? server.bind_to_any_port(options.host.c_str())
                                       : (server.bind_to_port(options.host.c_str(), options.port) ? options.port : -1);
    // httplib listens with a backlog of 5: a burst of clients connecting at once would see their handshakes
    // dropped and retried a second later. Listening again sets the backlog to the connections served at once.
    if (port >= 0) ::listen(service.listeningSocket, options.connections);
    return port;
}

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// SIGINT and SIGTERM stop the server from a thread of their own, not from inside a signal handler.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

std::thread stopOnSignal(httplib::Server& server) {
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return std::thread([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });
}

int serveUntilStopped(Service& service, httplib::Server& server) {
    const int port = bind(service, server);
    if (port < 0) {
        host::complain("cannot listen on " + service.options.host + " port " + std::to_string(service.options.port));
        return cannotListen;
    }
    const size_t workers = service.workers.processes.size();
    std::fprintf(stderr, "readout: serving http://%s:%d/ with %zu worker%s, engine %s%s\n",
                 service.options.host.c_str(), port, workers, workers == 1 ? "" : "s",
                 host::engineName(service.options.engine).c_str(), service.token.empty() ? "" : ", token required");
    if (!isLoopback(service.options.host) && service.token.empty()) {
        host::complain("listening beyond this machine without --token-file: whoever reaches it may read with it");
    }
    std::fflush(stderr);
    server.listen_after_bind();
    return 0;
}

}  // namespace

// Every request brings an image of up to 20 MB into whichever connection thread takes it. glibc would raise its
// mmap threshold after the first large free and then keep such buffers in each thread's arena, so that the
// server's memory climbs with the number of threads that have ever held a large photo; buffers above a fixed
// threshold go back to the system when freed instead.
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
    Service service(options);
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
    httplib::Server server;
    std::thread signalThread = stopOnSignal(server);
    startDispatching(service.workers, service.queue, service.metrics);
    route(service, server);
    limit(service, server);
    const int status = serveUntilStopped(service, server);
    pthread_kill(signalThread.native_handle(), SIGTERM);
    signalThread.join();
    stopWorkers(service.workers, service.queue);
    return status;
}

}  // namespace readout::serve
