#pragma once

#include <string>

#include "cli/options.h"
#include "host/outcome.h"

namespace readout::cli {

// The line that starts the output: the column names for tsv (with a rank column when every reading is shown),
// nothing otherwise.
std::string formatHeader(Format format, bool all);

// The output for one input, with its line end; "" when the format shows nothing for it. In text, an input that
// could not be read shows nothing (its message goes to standard error), and bare output is the number alone.
// A measured reading shows its confidence and corners (tsv: empty fields, json: null for one that is not). With
// all, every reading: text lists them on the input's line, tsv gives a row to each (a row without one when there
// is none), json adds a readings array.
std::string formatOutcome(Format format, bool bare, bool all, const std::string& file, const host::Outcome& outcome);

// A file name as one line: backslashes, tabs and line ends written as \\, \t, \n and \r.
std::string oneLine(const std::string& text);

}  // namespace readout::cli
