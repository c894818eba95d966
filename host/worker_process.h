#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace readout::host {

// A worker process and the host's end of the socket it is reached through.
struct WorkerProcess {
    pid_t pid = -1;
    int socket = -1;
};

// Forks a worker that runs work on its end of a new socket pair and then exits, never returning into the host's
// code. The sockets in othersSockets (other workers' host ends) are closed in the child. Returns "" or why no
// process could be started.
std::string forkWorkerProcess(const std::vector<int>& othersSockets, const std::function<void(int socket)>& work,
                              WorkerProcess& worker);

// Waits for a worker process to end; how it ended, " (killed by signal 9)" or " (exit status 1)", or "" when it
// could not be waited for.
std::string awaitStop(pid_t pid);

}  // namespace readout::host
