/*
 * Writes text through stdio and flushes even when it is empty, reporting failure of either.
 */
#include "cli/standard_output.h"

#include <cstdio>

namespace readout::cli {

bool writeOutput(const std::string& text) {
    const bool written = text.empty() || std::fputs(text.c_str(), stdout) >= 0;
    return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

}  // namespace readout::cli
