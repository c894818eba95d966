#pragma once

namespace readout::host {

// The exit status of a run, and the state of each input. The values that describe inputs grow with severity:
// a batch exits with the worst of its inputs.
enum class Status : int {
    read = 0,       // a number was read (for a run: every input was)
    noNumber = 1,   // the image holds no number the library reads
    badUsage = 2,   // the command line is wrong; nothing was read
    badInput = 3,   // the input is no image, or could not be opened
    noNetwork = 4,  // the library or its network could not be loaded; nothing was read
    noOutput = 5,   // standard output could not be written (a full disk): the answers are lost
};

inline Status worse(Status a, Status b) { return static_cast<int>(a) >= static_cast<int>(b) ? a : b; }

inline int exitCode(Status status) { return static_cast<int>(status); }

}  // namespace readout::host
