#include "serve/worker_set.h"

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include <opencv2/core.hpp>

#include "cli/reader.h"
#include "cli/worker_messages.h"

namespace readout::serve {

namespace {

using Readers = std::array<std::unique_ptr<cli::Reader>, 3>;

// In the worker: a reader for every engine whose models load, and one frame per engine saying why not ("" when
// it started), in the order of the engines.
Readers startReaders(int socket, const std::string& modelFolder) {
    Readers readers;
    for (const cli::Engine engine : cli::allEngines) {
        cli::Models models;
        std::string error;
        if (cli::chooseModels(engine, {}, modelFolder, models, error)) {
            auto reader = std::make_unique<cli::Reader>();
            error = cli::startReader(engine, models, "", *reader);
            if (error.empty()) readers[static_cast<size_t>(engine)] = std::move(reader);
        }
        cli::sendFrame(socket, error);
    }
    return readers;
}

// A request is one frame: the engine's number, then the image's bytes. The answer is the outcome's frame.
std::string encodeRequest(const ReadJob& job) {
    std::string payload(1, static_cast<char>(job.engine));
    payload.append(reinterpret_cast<const char*>(job.image.data()), job.image.size());
    return payload;
}

void readRequests(int socket, const std::string& modelFolder) {
    // The server dies with all its workers; an orphan would hold its models and cores for nothing.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The workers share the machine: one thread each inside the image library.
    cv::setNumThreads(1);
    const Readers readers = startReaders(socket, modelFolder);
    std::string payload;
    while (cli::receiveFrame(socket, payload) && !payload.empty()) {
        const auto engine = static_cast<size_t>(static_cast<unsigned char>(payload[0]));
        if (engine >= readers.size() || !readers[engine]) break;
        const std::vector<unsigned char> image(payload.begin() + 1, payload.end());
        if (!cli::sendFrame(socket, cli::encodeOutcome(0, cli::readImageBytes(*readers[engine], image)))) break;
    }
}

// The first worker's start-up frames: which engines it serves, and why the others are not.
std::string collectStarts(const cli::WorkerProcess& process, cli::Engine required, WorkerSet& workers,
                          std::vector<std::string>& notes, bool first) {
    for (const cli::Engine engine : cli::allEngines) {
        std::string failure;
        if (!cli::receiveFrame(process.socket, failure)) return "a worker process stopped while starting";
        if (engine == required && !failure.empty()) return failure;
        if (!first) continue;
        workers.served[static_cast<size_t>(engine)] = failure.empty();
        if (!failure.empty()) notes.push_back("not serving --engine " + cli::engineName(engine) + ": " + failure);
    }
    return "";
}

void closeProcess(cli::WorkerProcess& process) {
    if (process.socket >= 0) ::close(process.socket);
    if (process.pid > 0) ::waitpid(process.pid, nullptr, 0);
    process = {};
}

ReadResult readInWorker(const cli::WorkerProcess& process, const ReadJob& job) {
    std::string reply;
    size_t index = 0;
    ReadResult result;
    if (!cli::sendFrame(process.socket, encodeRequest(job)) || !cli::receiveFrame(process.socket, reply) ||
        !cli::decodeOutcome(reply, index, result.outcome)) {
        result = {{cli::Status::badInput, "", 0.0, "reading it stopped a worker process"}, true};
    }
    return result;
}

void dispatch(const cli::WorkerProcess& process, ReadQueue& queue, Metrics& metrics, std::atomic<int>& alive) {
    while (const std::shared_ptr<ReadJob> job = queue.take()) {
        // Its request has been answered as late already.
        if (Clock::now() >= job->deadline) continue;
        countReadStarted(metrics);
        const ReadResult result = readInWorker(process, *job);
        countReadFinished(metrics);
        // Health tells of the lost worker before the request that found it out is answered.
        if (result.workerStopped) --alive;
        job->result.set_value(result);
        if (result.workerStopped) return;
    }
    --alive;
}

}  // namespace

std::string startWorkers(int count, const std::string& modelFolder, cli::Engine required, WorkerSet& workers,
                         std::vector<std::string>& notes) {
    std::vector<int> sockets;
    for (int i = 0; i < count; ++i) {
        cli::WorkerProcess process;
        const std::string error =
            cli::forkWorkerProcess(sockets, [&](int socket) { readRequests(socket, modelFolder); }, process);
        if (!error.empty()) return error;
        workers.processes.push_back(process);
        sockets.push_back(process.socket);
    }
    for (size_t i = 0; i < workers.processes.size(); ++i) {
        const std::string error = collectStarts(workers.processes[i], required, workers, notes, i == 0);
        if (!error.empty()) {
            for (cli::WorkerProcess& process : workers.processes) closeProcess(process);
            return error;
        }
    }
    return "";
}

void startDispatching(WorkerSet& workers, ReadQueue& queue, Metrics& metrics) {
    workers.alive = static_cast<int>(workers.processes.size());
    for (const cli::WorkerProcess& process : workers.processes) {
        workers.dispatchers.emplace_back(dispatch, process, std::ref(queue), std::ref(metrics),
                                         std::ref(workers.alive));
    }
}

void stopWorkers(WorkerSet& workers, ReadQueue& queue) {
    queue.close();
    for (std::thread& dispatcher : workers.dispatchers) dispatcher.join();
    for (cli::WorkerProcess& process : workers.processes) closeProcess(process);
}

}  // namespace readout::serve
