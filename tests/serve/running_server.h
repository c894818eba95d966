#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <httplib.h>

namespace readout::testing {

// `readout serve` started on a free loopback port, as a user starts it, and stopped with SIGTERM when this goes.
struct RunningServer {
    explicit RunningServer(const std::vector<std::string>& arguments);
    ~RunningServer();
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    httplib::Client client() const;
    // SIGTERM, then the exit status (-1 when it was killed by a signal, or has been stopped already).
    int stop();

    // What it wrote to standard error so far.
    std::string log() const;

    std::string logPath;
    pid_t pid = -1;
    int port = 0;
};

}  // namespace readout::testing
