/*
 * Scans the process's status file under /proc for the VmRSS line and parses the number after it.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

namespace readout::bench {

long residentKilobytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

}  // namespace readout::bench
