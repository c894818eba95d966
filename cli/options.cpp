#include "cli/options.h"

#include <algorithm>
#include <cstdlib>

namespace readout::cli {

namespace {

constexpr int mostJobs = 256;
constexpr const char* version = READOUT_VERSION;

bool parseJobs(const std::string& value, int& jobs) {
    if (value.empty() || value.size() > 4 || !std::all_of(value.begin(), value.end(), ::isdigit)) return false;
    jobs = std::atoi(value.c_str());
    return jobs >= 1 && jobs <= mostJobs;
}

bool parseFormat(const std::string& value, Format& format) {
    if (value == "text") format = Format::text;
    else if (value == "tsv") format = Format::tsv;
    else if (value == "json") format = Format::json;
    else return false;
    return true;
}

// The long name of an option that takes a value, for its long or short spelling; "" for any other argument.
std::string valueOption(const std::string& name) {
    static const std::pair<const char*, const char*> names[] = {
        {"--jobs", "-j"}, {"--format", "-f"}, {"--model", "-m"}, {"--prototxt", nullptr},
        {"--weights", nullptr}, {"--expect", nullptr}, {"--explain", nullptr},
    };
    for (const auto& [longName, shortName] : names) {
        if (name == longName || (shortName && name == shortName)) return longName;
    }
    return "";
}

bool setValue(const std::string& option, const std::string& value, Options& options, bool& formatGiven,
              std::string& error) {
    if (value.empty()) {
        error = option + " wants a value";
        return false;
    }
    if (option == "--jobs" && !parseJobs(value, options.jobs)) {
        error = "--jobs wants a whole number from 1 to " + std::to_string(mostJobs) + ", not '" + value + "'";
        return false;
    }
    if (option == "--format") {
        formatGiven = true;
        if (!parseFormat(value, options.format)) {
            error = "--format is text, tsv or json, not '" + value + "'";
            return false;
        }
    }
    if (option == "--model") options.modelFolder = value;
    if (option == "--prototxt") options.network.prototxt = value;
    if (option == "--weights") options.network.weights = value;
    if (option == "--expect") options.labelsFile = value;
    if (option == "--explain") options.explainFolder = value;
    return true;
}

bool checkCombination(const Options& options, bool formatGiven, std::string& error) {
    if (options.network.prototxt.empty() != options.network.weights.empty()) {
        error = "--prototxt and --weights go together";
    } else if (!options.modelFolder.empty() && !options.network.prototxt.empty()) {
        error = "give the network either with --model or with --prototxt and --weights, not both";
    } else if (!options.labelsFile.empty() && !options.inputs.empty()) {
        error = "--expect reads the images its labels file lists; give no image with it";
    } else if (!options.labelsFile.empty() && formatGiven) {
        error = "--expect prints its own report; --format does not apply";
    } else if (options.labelsFile.empty() && options.inputs.empty()) {
        error = "no image given";
    } else if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1) {
        error = "standard input ('-') can be read only once";
    }
    return error.empty();
}

}  // namespace

bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    bool formatGiven = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            options.inputs.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version" || argument == "-V") {
            options.version = true;
            continue;
        }
        if (argument == "--try-harder") {
            options.tryHarder = true;
            continue;
        }
        const size_t equals = argument.find('=');
        const bool inlineValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
        const std::string option = valueOption(inlineValue ? argument.substr(0, equals) : argument);
        if (option.empty()) {
            error = "unknown option '" + argument + "'";
            return false;
        }
        if (!inlineValue && i + 1 == arguments.size()) {
            error = option + " wants a value";
            return false;
        }
        const std::string value = inlineValue ? argument.substr(equals + 1) : arguments[++i];
        if (!setValue(option, value, options, formatGiven, error)) return false;
    }
    if (options.help || options.version) return true;
    return checkCombination(options, formatGiven, error);
}

std::string helpText() {
    return R"(usage: readout [OPTIONS] IMAGE...
       readout [OPTIONS] --expect LABELS.tsv

Reads the number shown in each image (a display, meter, scale or label) and prints one answer per image, in the
order given. IMAGE is a file, a folder (every image file below it, sorted by path) or '-' for one image on
standard input.

Options:
  -f, --format FORMAT   text (default), tsv or json (one JSON object per line: file, text, code,
                        milliseconds, and error when the input could not be read)
  -j, --jobs N          read with N worker processes (default 1); the output is the same as with 1
  -m, --model DIR       the network in DIR: one .prototxt and one .caffemodel file
      --prototxt FILE   the network's description; goes with --weights
      --weights FILE    the network's trained weights (.caffemodel)
      --expect LABELS   read the images a labels file lists (tab-separated columns path, expected, mode and
                        optionally source; paths relative to the file's folder) and report mismatches, accuracy
                        and time per image
      --explain DIR     also draw, for each image, what the recognition stages found into DIR/NAME.png
      --try-harder      read through libreadout-scan.so: besides each image as given, also the display windows
                        found in it, cut out, levelled, scaled, contrast-normalised and sheared upright (up to
                        19 readings of an image, so slower); the answer most readings support. With
                        --explain, the drawing shows the windows and variants tried and what each read
  -h, --help            print this help
  -V, --version         print the version

Without --model or --prototxt, the network is looked for in ../share/readout beside the program, then in the
source tree's models folder.

Exit status: 0 every image was read; 1 some image holds no number; 2 wrong usage; 3 some input is no image or
could not be opened; 4 the library or its network could not be loaded; 5 standard output could not be written.
With several, the highest wins.
)";
}

std::string versionText() { return std::string("readout ") + version + "\n"; }

}  // namespace readout::cli
