#include "serve/worker_set.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <opencv2/core.hpp>

#include "host/complain.h"
#include "host/reader.h"
#include "host/worker_messages.h"
#include "serve/answers.h"

namespace readout::serve {

namespace {

using Readers = std::array<std::unique_ptr<host::Reader>, 3>;

// The descriptor a worker finds its socket on.
constexpr int workerDescriptor = 3;
constexpr const char* ownProgram = "/proc/self/exe";
// A worker has this long to load its models and say which engines it serves.
constexpr std::chrono::seconds startTime(120);
// A replacement that would not start is tried again after firstRetry, then after twice as long each time, up to
// mostRetry.
constexpr std::chrono::milliseconds firstRetry(250);
constexpr std::chrono::milliseconds mostRetry(30000);

// True once the socket has something to read (an answer, or its end), false when giveUpAt comes first.
bool answersBefore(int socket, Clock::time_point giveUpAt) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUpAt - Clock::now()).count();
        pollfd ready{socket, POLLIN, 0};
        const int events = ::poll(&ready, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (events > 0) return true;
        if (events == 0) return false;
        // Anything but an interruption is for the read to find out.
        if (errno != EINTR) return true;
    }
}

// In the worker: a reader for every engine whose models load, and one frame per engine saying why not ("" when
// it started), in the order of the engines.
Readers startReaders(int socket, const std::string& modelFolder) {
    Readers readers;
    for (const host::Engine engine : host::allEngines) {
        host::Models models;
        std::string error;
        if (host::chooseModels(engine, {}, modelFolder, models, error)) {
            auto reader = std::make_unique<host::Reader>();
            error = host::startReader(engine, models, "", *reader);
            if (error.empty()) readers[static_cast<size_t>(engine)] = std::move(reader);
        }
        host::sendFrame(socket, error);
    }
    return readers;
}

// A request is one frame: the engine's number, then the image's bytes. The answer is the outcome's frame.
std::string encodeRequest(const ReadJob& job) {
    std::string payload(1, static_cast<char>(job.engine));
    payload.append(reinterpret_cast<const char*>(job.image.data()), job.image.size());
    return payload;
}

// The first worker's start-up frames: which engines it serves, and why the others are not.
std::string collectStarts(const host::WorkerProcess& process, host::Engine required, WorkerSet& workers,
                          std::vector<std::string>& notes, bool first) {
    for (const host::Engine engine : host::allEngines) {
        std::string failure;
        if (!host::receiveFrame(process.socket, failure)) return "a worker process stopped while starting";
        if (engine == required && !failure.empty()) return failure;
        if (!first) continue;
        workers.served[static_cast<size_t>(engine)] = failure.empty();
        if (!failure.empty()) notes.push_back("not serving --engine " + host::engineName(engine) + ": " + failure);
    }
    return "";
}

// Closes the worker's socket, waits for it to end and empties its slot; returns how it ended, as awaitStop says.
std::string closeProcess(host::WorkerProcess& process) {
    if (process.socket >= 0) ::close(process.socket);
    const std::string how = process.pid > 0 ? host::awaitStop(process.pid) : "";
    process = {};
    return how;
}

void killProcess(host::WorkerProcess& process) {
    if (process.pid > 0) ::kill(process.pid, SIGKILL);
    closeProcess(process);
}

// This program again, as a worker on the socket's other end: forked and at once replaced by a new image of the
// program, since the server has threads by now and a forked copy of them could not be trusted to run on. The
// worker keeps only its socket, as descriptor 3.
std::string launchWorker(const std::string& modelFolder, host::WorkerProcess& process) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return std::string("cannot start a worker process: ") + std::strerror(errno);
    }
    std::vector<std::string> words = {"readout", "serve", "--worker-socket", std::to_string(workerDescriptor)};
    if (!modelFolder.empty()) words.insert(words.end(), {"--model", modelFolder});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The server stops its workers itself: a terminal's interrupt, sent to every process of its group, must not
    // kill them first. The mask survives exec.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls safe after forking a threaded process, until exec. dup2 onto itself would keep the
        // descriptor's close-on-exec flag.
        ::sigprocmask(SIG_BLOCK, &stops, nullptr);
        if (ends[1] == workerDescriptor) ::fcntl(workerDescriptor, F_SETFD, 0);
        else ::dup2(ends[1], workerDescriptor);
        ::close_range(workerDescriptor + 1, ~0u, 0);
        ::execv(ownProgram, argv.data());
        _exit(127);
    }
    const int error = errno;
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return std::string("cannot start a worker process: ") + std::strerror(error);
    }
    process = {pid, ends[0]};
    return "";
}

// A worker in place of one that was stopped, serving the same engines; "" or why it would not start.
std::string replaceWorker(const WorkerSettings& settings, host::WorkerProcess& process) {
    const std::string error = launchWorker(settings.modelFolder, process);
    if (!error.empty()) return error;
    const Clock::time_point giveUpAt = Clock::now() + startTime;
    for (const host::Engine engine : host::allEngines) {
        std::string failure;
        if (!answersBefore(process.socket, giveUpAt) || !host::receiveFrame(process.socket, failure)) {
            killProcess(process);
            return "it stopped, or did not start within " + std::to_string(startTime.count()) + " s";
        }
        if (engine == settings.required && !failure.empty()) {
            killProcess(process);
            return failure;
        }
    }
    return "";
}

// Waits for that long unless the server stops first; true when it stops.
bool stopsWithin(WorkerSet& workers, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(workers.stopMutex);
    return workers.stopChanged.wait_for(lock, wait, [&] { return workers.stopping; });
}

// A new worker in the slot, tried until one starts; false when the server stops first.
bool replaceUntilStarted(WorkerSet& workers, host::WorkerProcess& process) {
    for (std::chrono::milliseconds wait = firstRetry;; wait = std::min(2 * wait, mostRetry)) {
        const std::string failure = replaceWorker(workers.settings, process);
        if (failure.empty()) break;
        host::complain("a new worker process would not start (" + failure + "); trying again in " +
                       secondsText(static_cast<double>(wait.count()) / 1000.0));
        if (stopsWithin(workers, wait)) return false;
    }
    // Ready before counted as replaced: whoever sees the count sees the worker ready too.
    ++workers.alive;
    ++workers.replaced;
    return true;
}

// The engine's outcome, or none (finished false) when the worker died or had not answered by giveUpAt.
ReadResult readInWorker(const host::WorkerProcess& process, const ReadJob& job, Clock::time_point giveUpAt,
                        bool& finished) {
    std::string reply;
    size_t index = 0;
    ReadResult result;
    const bool sent = host::sendFrame(process.socket, encodeRequest(job));
    const bool answered = sent && answersBefore(process.socket, giveUpAt);
    finished = answered && host::receiveFrame(process.socket, reply) && host::decodeOutcome(reply, index, result.outcome);
    if (!finished) {
        result = {{host::Status::badInput, "", 0.0, "reading it stopped a worker process"}, true, sent && !answered};
    }
    return result;
}

void dispatch(WorkerSet& workers, size_t slot, ReadQueue& queue, Metrics& metrics) {
    host::WorkerProcess& process = workers.processes[slot];
    const auto readTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(workers.settings.readSeconds));
    for (;;) {
        const Taken taken = queue.take(process.socket);
        if (taken.hungUp) {
            // Dead while idle: health tells of it at once, and a new worker is started before a job comes to it.
            --workers.alive;
            const std::string how = closeProcess(process);
            host::complain("a worker process stopped while idle" + how + "; starting another");
            if (!replaceUntilStarted(workers, process)) return;
            continue;
        }
        const std::shared_ptr<ReadJob>& job = taken.job;
        if (!job) break;
        // Its request has been answered as late already.
        if (Clock::now() >= job->deadline) continue;
        countReadStarted(metrics);
        bool finished = false;
        const ReadResult result = readInWorker(process, *job, Clock::now() + readTime, finished);
        countReadFinished(metrics);
        // Health tells of the lost worker before the request that found it out is answered.
        if (!finished) --workers.alive;
        job->done(result);
        if (finished) continue;
        // Dead, or still reading what its request no longer waits for: either way it serves no one now.
        killProcess(process);
        if (!replaceUntilStarted(workers, process)) return;
    }
    --workers.alive;
}

}  // namespace

std::string startWorkers(int count, WorkerSet& workers, std::vector<std::string>& notes) {
    for (int i = 0; i < count; ++i) {
        host::WorkerProcess process;
        const std::string error = launchWorker(workers.settings.modelFolder, process);
        if (!error.empty()) return error;
        workers.processes.push_back(process);
    }
    for (size_t i = 0; i < workers.processes.size(); ++i) {
        const std::string error =
            collectStarts(workers.processes[i], workers.settings.required, workers, notes, i == 0);
        if (!error.empty()) {
            for (host::WorkerProcess& process : workers.processes) closeProcess(process);
            return error;
        }
    }
    return "";
}

void startDispatching(WorkerSet& workers, ReadQueue& queue, Metrics& metrics) {
    workers.alive = static_cast<int>(workers.processes.size());
    for (size_t slot = 0; slot < workers.processes.size(); ++slot) {
        workers.dispatchers.emplace_back(dispatch, std::ref(workers), slot, std::ref(queue), std::ref(metrics));
    }
}

void stopWorkers(WorkerSet& workers, ReadQueue& queue) {
    {
        const std::lock_guard<std::mutex> lock(workers.stopMutex);
        workers.stopping = true;
    }
    workers.stopChanged.notify_all();
    queue.close();
    for (std::thread& dispatcher : workers.dispatchers) dispatcher.join();
    for (host::WorkerProcess& process : workers.processes) closeProcess(process);
}

void readRequests(int socket, const std::string& modelFolder) {
    // The server dies with all its workers; an orphan would hold its models and cores for nothing.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The workers share the machine: one thread each inside the image library.
    cv::setNumThreads(1);
    const Readers readers = startReaders(socket, modelFolder);
    std::string payload;
    while (host::receiveFrame(socket, payload) && !payload.empty()) {
        const auto engine = static_cast<size_t>(static_cast<unsigned char>(payload[0]));
        if (engine >= readers.size() || !readers[engine]) break;
        const std::vector<unsigned char> image(payload.begin() + 1, payload.end());
        if (!host::sendFrame(socket, host::encodeOutcome(0, host::readImageBytes(*readers[engine], image)))) break;
    }
}

}  // namespace readout::serve
