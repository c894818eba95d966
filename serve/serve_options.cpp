/*
 * Turns the words after "serve" into a ServeOptions, decides how many worker processes it asks
 * for, and holds the help text. The parser is bound directly to the struct's fields, so an option
 * that is not given keeps the value the caller passed in. Values are checked for range or
 * existence during parsing, while the token file and the label folder are opened later, in
 * runServe.
 */
#include "serve/serve_options.h"

#include <algorithm>
#include <thread>

#include <CLI/CLI.hpp>

namespace readout::serve {

namespace {

constexpr int mostWorkers = 256;
// Caps only the count derived from the cores; an explicit --workers may go up to mostWorkers.
constexpr int defaultMostWorkers = 4;
constexpr int mostQueued = 4096;
constexpr int mostConnections = 65536;
constexpr double mostSeconds = 3600.0;

}  // namespace

bool parseServeOptions(const std::vector<std::string>& arguments, ServeOptions& options, std::string& error) {
    CLI::App app("readout serve");
    // Without arguments this removes CLI11's built-in help flag, which would end the parse with an
    // exception; -h then just sets options.help and parsing succeeds.
    app.set_help_flag();
    app.add_flag("-h,--help", options.help);
    app.add_option("--host", options.host);
    app.add_option("--port", options.port)->check(CLI::Range(0, 65535));
    // Parsed as text and converted after the parse. It starts as the current engine's name, so
    // leaving out --engine converts back to the same engine.
    std::string engine = host::engineName(options.engine);
    app.add_option("--engine", engine)->check(CLI::IsMember({"exact", "harder", "learned"}));
    // Zero is refused here, which keeps it free to mean "not given" in workerCount.
    app.add_option("--workers", options.workers)->check(CLI::Range(1, mostWorkers));
    app.add_option("--queue", options.queue)->check(CLI::Range(0, mostQueued));
    app.add_option("--connections", options.connections)->check(CLI::Range(1, mostConnections));
    app.add_option("--time-limit", options.timeLimitSeconds)->check(CLI::Range(0.001, mostSeconds));
    app.add_option("--token-file", options.tokenFile)->check(CLI::ExistingFile);
    // No existence check, unlike the two paths around it: a missing folder passes here and is left
    // to openLabelStore.
    app.add_option("--collect", options.collectFolder);
    app.add_option("-m,--model", options.modelFolder)->check(CLI::ExistingDirectory);
    // How the server starts its workers; not for people, so not in the help.
    app.add_option("--worker-socket", options.workerSocket)->group("");
    try {
        // CLI11 takes the arguments last first.
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& failure) {
        // Fields bound before the failing option may already have been overwritten, but
        // options.engine is still as it was.
        error = failure.what();
        return false;
    }
    host::parseEngine(engine, options.engine);
    return true;
}

int workerCount(const ServeOptions& options) {
    if (options.workers > 0) return options.workers;
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1 worker,
    // while 2 cores give 2 and 16 give 4.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, defaultMostWorkers);
}

// Only the default engine's name is filled in from code. The other defaults and limits are plain
// text, so a change to ServeOptions' initializers or to defaultMostWorkers has to be repeated
// here.
std::string serveHelpText() {
    return R"(usage: readout serve [OPTIONS]

Serves the reader over HTTP: POST an image to /v1/read and get its number as JSON; GET / is a page to try it on.
With --collect, POST /v1/label stores an image with its expected reading (form fields 'image' and 'expected').

Options:
      --host ADDRESS    the address to listen on (default 127.0.0.1: this machine only)
      --port PORT       the port (default 8080; 0 picks a free one, printed when listening)
      --engine ENGINE   the engine a request reads with when it names none: exact, harder or learned (default
                        )" + host::engineName(host::defaultEngine) + R"(); every engine whose models are found is served
      --workers N       worker processes, each with its own reader (default one per core, at most 4)
      --queue N         requests that may wait for a worker (default 16); beyond them the answer is 503
      --connections N   connections open at once (default 1024); a new one beyond them closes the one idle
                        longest, else the one longest at its headers, else waits to be accepted
      --time-limit S    seconds from a request's arrival to its answer (default 10); a read not done by then is
                        answered 503, and a worker that reads one image for longer is stopped and replaced
      --token-file FILE every /v1/ and /metrics request needs 'Authorization: Bearer TOKEN', TOKEN being the
                        file's first line
      --collect DIR     store each reading confirmed or corrected on the page or sent to POST /v1/label in DIR:
                        the photo once, named by its SHA-256, and its line of DIR/labels.tsv (path, expected,
                        mode), as readout-train --adapt reads it
  -m, --model DIR       the models, as for reading (default: beside the program, then the source tree's models)
  -h, --help            print this help

Requests: a body of at most 20 MB (the image itself, or a multipart form with the field 'image'), arriving at
8 KB/s or faster; a request line and headers of at most 32 KB and 100 fields, within 10 s. Exit status: 0
stopped by SIGINT or SIGTERM; 2 wrong usage; 4 the models could not be loaded; 6 the address could not be
listened on.
)";
}

}  // namespace readout::serve
