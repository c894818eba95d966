#pragma once

#include <string>

#include "cli/options.h"
#include "cli/outcome.h"

namespace readout::cli {

// The line that starts the output: the column names for tsv, nothing otherwise.
std::string formatHeader(Format format);

// The output for one input, with its line end; "" when the format shows nothing for it. In text, an input that
// could not be read shows nothing (its message goes to standard error), and bare output is the number alone.
std::string formatOutcome(Format format, bool bare, const std::string& file, const Outcome& outcome);

// A file name as one line: backslashes, tabs and line ends written as \\, \t, \n and \r.
std::string oneLine(const std::string& text);

}  // namespace readout::cli
