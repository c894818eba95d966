/*
 * Runs nm through the shell and keeps the third field of each line it prints, in a set that drops
 * duplicates.
 */
#include "support/exported_symbols.h"

#include <cstdio>
#include <stdexcept>

namespace readout::testing {

std::set<std::string> exportedSymbols(const std::string& libraryPath) {
    const std::string command = "nm -D --defined-only '" + libraryPath + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run nm");
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        char address[64], kind[8], name[900];
        if (std::sscanf(line, "%63s %7s %899s", address, kind, name) == 3) names.insert(name);
    }
    // The exit status is only known here, after the output has been read to its end.
    if (pclose(pipe) != 0) throw std::runtime_error("nm failed on " + libraryPath);
    return names;
}

}  // namespace readout::testing
