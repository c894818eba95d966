#pragma once

#include <string>
#include <vector>

#include "host/engine.h"

namespace readout::serve {

// What `readout serve` was asked for.
struct ServeOptions {
    std::string host = "127.0.0.1";  // loopback unless told otherwise
    int port = 8080;                 // 0: any free port, printed when listening
    host::Engine engine = host::defaultEngine;
    int workers = 0;                 // 0: one per core, at most defaultMostWorkers
    int queue = 16;                  // requests that may wait for a worker
    int connections = 1024;          // connections open at once; beyond them idle ones are closed first
    double timeLimitSeconds = 10.0;  // from the request's arrival to its answer
    std::string tokenFile;           // when given, /v1/ and /metrics need its token
    std::string collectFolder;       // when given, confirmed readings are stored there
    std::string modelFolder;         // --model
    bool help = false;
    int workerSocket = -1;           // the server's own: run as one of its workers, on this descriptor
};

// Parses the arguments that follow "serve". On a usage error false, with error saying what is wrong.
bool parseServeOptions(const std::vector<std::string>& arguments, ServeOptions& options, std::string& error);

// The number of worker processes the options ask for: workers, or one per core up to a few.
int workerCount(const ServeOptions& options);

std::string serveHelpText();

}  // namespace readout::serve
