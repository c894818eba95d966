/*
 * Prints the host's messages to standard error under one prefix.
 */
#include "host/complain.h"

#include <cstdio>

namespace readout::host {

void complain(const std::string& message) { std::fprintf(stderr, "readout: %s\n", message.c_str()); }

}  // namespace readout::host
