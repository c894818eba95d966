// readout: reads the number shown in each image it is given, through libreadout.so; `readout serve` serves the
// reading over HTTP.
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/run.h"
#include "serve/serve.h"

namespace {

int serve(const std::vector<std::string>& arguments) {
    using namespace readout;
    serve::ServeOptions options;
    std::string error;
    if (!serve::parseServeOptions(arguments, options, error)) {
        cli::complain("serve: " + error + "\nTry 'readout serve --help'.");
        return cli::exitCode(cli::Status::badUsage);
    }
    if (options.help) return cli::exitCode(cli::writeText(serve::serveHelpText()));
    return serve::runServe(options);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace readout::cli;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments.front() == "serve") return serve({arguments.begin() + 1, arguments.end()});
    Options options;
    std::string error;
    if (!parseOptions(arguments, options, error)) {
        complain(error + "\nTry 'readout --help'.");
        return exitCode(Status::badUsage);
    }
    return exitCode(runReadout(options));
}
