/*
 * Spreads numbered inputs over forked processes and hands their outcomes back in input order. Each
 * worker first sends one frame saying whether it could start, then answers every index frame with
 * an outcome frame until its socket closes. In the host, Dispatcher polls the busy workers'
 * sockets, gives a worker its next index as soon as it answers, and parks outcomes that arrive
 * early. waitForAll then closes the sockets and reaps the processes.
 */
#include "host/worker_pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include "host/worker_messages.h"
#include "host/worker_process.h"

namespace readout::host {

namespace {

struct Worker {
    pid_t pid = -1;
    int socket = -1;  // -1 once the worker is told to stop or has stopped
    bool busy = false;
    size_t current = 0;
};

// Worker side. The first frame is the start result: empty means ready, while a reason ends the
// worker before it reads anything. Later the host closing its end makes receiveFrame fail, which
// ends the loop.
void serve(int socket, const StartWorker& start, const ReadInput& read) {
    const std::string failure = start();
    if (!sendFrame(socket, failure) || !failure.empty()) return;
    std::string payload;
    size_t index = 0;
    while (receiveFrame(socket, payload) && decodeIndex(payload, index)) {
        if (!sendFrame(socket, encodeOutcome(index, read(index)))) break;
    }
}

std::string spawnWorker(std::vector<Worker>& workers, const StartWorker& start, const ReadInput& read) {
    std::vector<int> others;
    for (const Worker& other : workers) others.push_back(other.socket);
    WorkerProcess process;
    const std::string error = forkWorkerProcess(others, [&](int socket) { serve(socket, start, read); }, process);
    if (error.empty()) workers.push_back({process.pid, process.socket, false, 0});
    return error;
}

void retire(Worker& worker) {
    if (worker.socket >= 0) ::close(worker.socket);
    worker.socket = -1;
    worker.busy = false;
}

// Each socket is closed before its process is waited for: an idle worker sits in receiveFrame and
// leaves it only at the end of the stream. A pid of -1 marks a worker already reaped; waitpid
// would take it as any child.
void waitForAll(std::vector<Worker>& workers) {
    for (Worker& worker : workers) {
        retire(worker);
        if (worker.pid > 0) ::waitpid(worker.pid, nullptr, 0);
        worker.pid = -1;
    }
}

std::string startAll(size_t count, const StartWorker& start, const ReadInput& read, std::vector<Worker>& workers) {
    for (size_t i = 0; i < count; ++i) {
        const std::string error = spawnWorker(workers, start, read);
        if (!error.empty()) return error;
    }
    // Answers are awaited only after every fork, so the workers start up side by side.
    for (Worker& worker : workers) {
        std::string failure;
        if (!receiveFrame(worker.socket, failure)) return "a worker process stopped while starting";
        if (!failure.empty()) return failure;
    }
    return "";
}

// Hands out the inputs, collects the outcomes and delivers them in input order.
struct Dispatcher {
    size_t count;
    const Deliver& deliver;
    std::vector<Worker>& workers;
    size_t nextToSend = 0;
    size_t nextToDeliver = 0;
    std::map<size_t, Outcome> waiting;

    void giveWork(Worker& worker) {
        // nextToSend moves on only after a successful send, so an index that could not be sent
        // goes to another worker.
        if (nextToSend < count && sendFrame(worker.socket, encodeIndex(nextToSend))) {
            worker.busy = true;
            worker.current = nextToSend++;
        } else {
            retire(worker);
        }
    }

    void collect(Worker& worker) {
        std::string payload;
        size_t index = 0;
        Outcome outcome;
        if (receiveFrame(worker.socket, payload) && decodeOutcome(payload, index, outcome) &&
            index == worker.current) {
            waiting[index] = outcome;
            giveWork(worker);
            return;
        }
        const size_t lost = worker.current;
        // The socket is closed before awaitStop, so that a worker still running after a bad answer
        // sees the end of its stream instead of keeping the host waiting.
        retire(worker);
        waiting[lost] = {Status::badInput, "", 0.0, "reading it stopped a worker process" + awaitStop(worker.pid)};
        worker.pid = -1;
    }

    // A worker without work has been retired, so none busy means nobody will take the remaining
    // inputs. Without these outcomes nextToDeliver would never reach count and run would not end.
    void failUnsentIfNoWorkerLeft() {
        const bool anyLeft = std::any_of(workers.begin(), workers.end(), [](const Worker& w) { return w.busy; });
        if (anyLeft) return;
        for (; nextToSend < count; ++nextToSend) {
            waiting[nextToSend] = {Status::badInput, "", 0.0, "not read: every worker process stopped"};
        }
    }

    // If 1 and 2 arrive before 0, both stay in waiting; the arrival of 0 then delivers all three
    // in one call.
    void deliverReady() {
        for (auto it = waiting.find(nextToDeliver); it != waiting.end(); it = waiting.find(nextToDeliver)) {
            deliver(nextToDeliver, it->second);
            waiting.erase(it);
            ++nextToDeliver;
        }
    }

    void run() {
        for (Worker& worker : workers) giveWork(worker);
        while (nextToDeliver < count) {
            std::vector<pollfd> ready;
            std::vector<Worker*> owners;
            for (Worker& worker : workers) {
                if (!worker.busy) continue;
                ready.push_back({worker.socket, POLLIN, 0});
                owners.push_back(&worker);
            }
            // With no busy worker poll is skipped, as it would block forever on an empty set.
            // After an interrupted poll every revents is still 0, so nothing is collected and the
            // round repeats.
            if (!ready.empty() && ::poll(ready.data(), ready.size(), -1) < 0 && errno != EINTR) break;
            for (size_t i = 0; i < ready.size(); ++i) {
                if (ready[i].revents != 0) collect(*owners[i]);
            }
            failUnsentIfNoWorkerLeft();
            deliverReady();
        }
    }
};

}  // namespace

std::string readInWorkers(size_t count, int jobs, const StartWorker& start, const ReadInput& read,
                          const Deliver& deliver) {
    if (count == 0) return "";
    std::vector<Worker> workers;
    workers.reserve(static_cast<size_t>(jobs));
    // Three inputs with jobs at 8 start only three workers.
    const std::string error = startAll(std::min(count, static_cast<size_t>(jobs)), start, read, workers);
    if (!error.empty()) {
        waitForAll(workers);
        return error;
    }
    Dispatcher dispatcher{count, deliver, workers, 0, 0, {}};
    dispatcher.run();
    waitForAll(workers);
    return "";
}

}  // namespace readout::host
