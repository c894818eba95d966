#include "host/worker_process.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace readout::host {

std::string forkWorkerProcess(const std::vector<int>& othersSockets, const std::function<void(int socket)>& work,
                              WorkerProcess& worker) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return std::string("cannot start a worker process: ") + std::strerror(errno);
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return std::string("cannot start a worker process: ") + std::strerror(errno);
    }
    if (pid == 0) {
        ::close(ends[0]);
        // A worker holding another's socket would keep that one from seeing its end of work.
        for (const int other : othersSockets) ::close(other);
        work(ends[1]);
        // The host's state (its output buffers, its atexit work) belongs to the host.
        _exit(0);
    }
    ::close(ends[1]);
    worker = {pid, ends[0]};
    return "";
}

std::string awaitStop(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return "";
    if (WIFSIGNALED(status)) return " (killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    return " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
}

}  // namespace readout::host
