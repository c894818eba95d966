#pragma once

#include <string>
#include <vector>

namespace readout::testing {

// What a program run printed and how it ended.
struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs a program directly (no shell) with the arguments, standard input read from stdinPath (or /dev/null when
// it is ""), and collects both of its outputs; standard output goes to stdoutPath instead when one is given.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& stdinPath = "", const std::string& stdoutPath = "");

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace readout::testing
