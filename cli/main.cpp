// readout: reads the number shown in each image it is given, through libreadout.so.
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/run.h"

int main(int argc, char** argv) {
    using namespace readout::cli;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!parseOptions(arguments, options, error)) {
        complain(error + "\nTry 'readout --help'.");
        return exitCode(Status::badUsage);
    }
    return exitCode(runReadout(options));
}
