// readout: reads the number shown in each image it is given, through libreadout.so; `readout serve` serves the
// reading over HTTP.
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/run.h"
#include "host/complain.h"
#include "host/status.h"
#include "serve/serve.h"

namespace {

// Receives what follows "serve". Wrong usage ends before a server is started, and so does a
// request for help, which is why help is tested before runServe.
int serveCommand(const std::vector<std::string>& arguments) {
    using namespace readout;
    serve::ServeOptions options;
    std::string error;
    if (!serve::parseServeOptions(arguments, options, error)) {
        host::complain("serve: " + error + "\nTry 'readout serve --help'.");
        return host::exitCode(host::Status::badUsage);
    }
    if (options.help) return host::exitCode(cli::writeText(serve::serveHelpText()));
    return serve::runServe(options);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace readout;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The word counts only as the first argument, so an image file or folder of that name has to
    // be given as ./serve.
    if (!arguments.empty() && arguments.front() == "serve") {
        return serveCommand({arguments.begin() + 1, arguments.end()});
    }
    cli::Options options;
    std::string error;
    if (!cli::parseOptions(arguments, options, error)) {
        // The complaint and the exit code for wrong usage come from here; parseOptions itself only
        // fills in the error text.
        host::complain(error + "\nTry 'readout --help'.");
        return host::exitCode(host::Status::badUsage);
    }
    return host::exitCode(cli::runReadout(options));
}
