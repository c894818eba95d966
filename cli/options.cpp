/*
 * Parses the command line with CLI11 and checks which options go together. parseOptions works in a
 * fixed order: spellings CLI11 would misread are refused, CLI11 fills plain strings and flags,
 * leftovers are refused, setValue converts the strings, the engine is settled and checkCombination
 * has the last word. Given remembers what was named, because a default value in Options looks the
 * same as one typed by the user. On failure error holds the message, and options may already be
 * partly filled.
 */
#include "cli/options.h"

#include "host/refuse_unsure.h"
#include "host/row_model.h"

#include <algorithm>
#include <iterator>

#include <CLI/CLI.hpp>

namespace readout::cli {

namespace {

constexpr int mostJobs = 256;
constexpr const char* version = READOUT_VERSION;

// Which options the command line named, for the checks of what goes together.
struct Given {
    // setValue sets format, engine and minConfidence as it meets those options; tryHarder is
    // written by CLI11 itself, as the target of a flag.
    bool format = false;
    bool engine = false;
    bool tryHarder = false;
    bool minConfidence = false;
};

bool parseJobs(const std::string& value, int& jobs) {
    // The limit of 4 digits keeps atoi far from overflow. "0256" passes as 256, while "0", "257",
    // "-1" and "3x" are refused.
    if (value.empty() || value.size() > 4 || !std::all_of(value.begin(), value.end(), ::isdigit)) return false;
    // jobs is overwritten even when the range test then fails, so the caller must not use it after
    // a false result.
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

// The options that take a value: their long names, and their short ones where they have one.
constexpr std::pair<const char*, const char*> valueOptions[] = {
    {"--jobs", "-j"},      {"--format", "-f"}, {"--model", "-m"},   {"--prototxt", nullptr},       {"--weights", nullptr},
    {"--expect", nullptr}, {"--explain", nullptr}, {"--engine", nullptr}, {"--min-confidence", nullptr},
};
// The order is tied to the flags array in parseOptions, which pairs with this table by index.
constexpr std::pair<const char*, const char*> flagOptions[] = {
    {"--help", "-h"}, {"--version", "-V"}, {"--try-harder", nullptr}, {"--all", nullptr}};

// CLI11 takes the names of one option as a comma-separated list, such as "-j,--jobs".
std::string spellings(const char* longName, const char* shortName) {
    return shortName ? std::string(shortName) + "," + longName : std::string(longName);
}

// What CLI11 would read otherwise than this host always has: "--model=" names no value (CLI11 would take the
// next argument for it), "-j=3" and "---x" are no options (CLI11 would split the one and take the other for a
// file). "" when there is none of these.
std::string misspeltOption(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // What follows "--" is a file name, whatever it looks like.
        if (argument == "--") break;
        for (const auto& [longName, shortName] : valueOptions) {
            if (argument == std::string(longName) + "=") return std::string(longName) + " wants a value";
        }
        // A lone "-" is standard input and passes. The test does not know which arguments are
        // values of the one before, so "--model -a=b" is refused as well.
        const bool shortWithValue = argument.size() > 1 && argument[0] == '-' && argument[1] != '-' &&
                                    argument.find('=') != std::string::npos;
        if (shortWithValue || argument.rfind("---", 0) == 0) return "unknown option '" + argument + "'";
    }
    return "";
}

// CLI11's complaints about a value option without its value ("--jobs: 1 required TEXT missing") and a flag given
// one ("all was given a disallowed flag override"), in this host's words.
std::string describeMismatch(const std::string& complaint, const std::vector<std::string>& arguments) {
    for (const auto& [longName, shortName] : valueOptions) {
        // The colon is part of the match, so an option whose name only begins the same way is not
        // taken for this one.
        if (complaint.rfind(std::string(longName) + ":", 0) == 0) return std::string(longName) + " wants a value";
    }
    for (const auto& [flag, shortName] : flagOptions) {
        // Adding 2 skips the dashes, because this complaint of CLI11 names the flag without them:
        // "--all" is looked for as "all was given".
        if (complaint.rfind(std::string(flag + 2) + " was given", 0) != 0) continue;
        for (const std::string& argument : arguments) {
            // The complaint does not say what was typed, so the argument itself, such as
            // "--all=yes", is found again for the message.
            if (argument.rfind(std::string(flag) + "=", 0) == 0) return "unknown option '" + argument + "'";
        }
    }
    // A complaint of another shape goes to the user in CLI11's own words.
    return complaint;
}

bool setValue(const std::string& option, const std::string& value, Options& options, Given& given,
              std::string& error) {
    // Catches a value given as an empty argument, as in --jobs "", which CLI11 lets through. The
    // tests after this one can count on at least one character.
    if (value.empty()) {
        error = option + " wants a value";
        return false;
    }
    // The option's name is tested first, so parseJobs runs, and writes options.jobs, only for
    // --jobs. The blocks below follow the same pattern: a name matches at most one of them.
    if (option == "--jobs" && !parseJobs(value, options.jobs)) {
        error = "--jobs wants a whole number from 1 to " + std::to_string(mostJobs) + ", not '" + value + "'";
        return false;
    }
    if (option == "--format") {
        given.format = true;
        if (!parseFormat(value, options.format)) {
            error = "--format is text, tsv or json, not '" + value + "'";
            return false;
        }
    }
    if (option == "--engine") {
        given.engine = true;
        if (!host::parseEngine(value, options.engine)) {
            error = "--engine is exact, harder or learned, not '" + value + "'";
            return false;
        }
    }
    if (option == "--min-confidence") {
        given.minConfidence = true;
        if (!host::parseConfidence(value, options.minConfidence)) {
            error = "--min-confidence wants a number from 0 to 1, not '" + value + "'";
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

// What the engine chosen does not take.
std::string checkEngine(const Options& options, const Given& given) {
    // --try-harder together with --engine harder says the same thing twice and is accepted.
    if (given.tryHarder && given.engine && options.engine != host::Engine::harder) {
        return "--try-harder is --engine harder; it does not go with --engine " + host::engineName(options.engine);
    }
    // Looking at prototxt alone is enough: checkCombination has already refused a description
    // without weights and the reverse.
    if (options.engine == host::Engine::learned && !options.network.prototxt.empty()) {
        return "--prototxt and --weights name the glyph network of the exact and harder engines; the learned "
               "engine reads its model folder (--model DIR)";
    }
    // This tests the engine as settled, not as typed, so --try-harder --min-confidence 0.5 is
    // refused too.
    if (given.minConfidence && options.engine != host::Engine::learned) {
        return "--min-confidence needs the confidences of the learned engine, which --engine " +
               host::engineName(options.engine) + " does not give";
    }
    return "";
}

bool checkCombination(const Options& options, const Given& given, std::string& error) {
    // The first rule broken is the one reported, so the order matters. This one stands first
    // because the later rules, and checkEngine, look at prototxt to learn whether the pair was
    // given.
    if (options.network.prototxt.empty() != options.network.weights.empty()) {
        error = "--prototxt and --weights go together";
    } else if (!options.modelFolder.empty() && !options.network.prototxt.empty()) {
        error = "give the network either with --model or with --prototxt and --weights, not both";
    } else if (!options.labelsFile.empty() && !options.inputs.empty()) {
        error = "--expect reads the images its labels file lists; give no image with it";
    } else if (!options.labelsFile.empty() && given.format) {
        error = "--expect prints its own report; --format does not apply";
    } else if (!options.labelsFile.empty() && options.allReadings) {
        error = "--expect prints its own report; --all does not apply";
    } else if (options.labelsFile.empty() && options.inputs.empty()) {
        // Images can come from the command line or from a labels file, so their absence is an
        // error only without --expect.
        error = "no image given";
    } else if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1) {
        error = "standard input ('-') can be read only once";
    } else {
        // checkEngine gives "" when it has no objection, which also clears error for the result
        // below.
        error = checkEngine(options, given);
    }
    return error.empty();
}

}  // namespace

bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    // Has to run before CLI11 sees the arguments: once parsed, "--model=" followed by a file would
    // already have swallowed that file as its value.
    error = misspeltOption(arguments);
    if (!error.empty()) return false;
    Given given;
    CLI::App app;
    // Without arguments this removes CLI11's built-in help flag, which would clash with the --help
    // added below and end the parse by an exception.
    app.set_help_flag();
    // Unknown options are collected and refused below, in this host's words.
    app.allow_extras();
    // As given more than once, the last one counts.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // One string for each entry of valueOptions, at the same index. CLI11 keeps references to
    // these strings until the parse, so the vector must not be resized after the loop.
    std::vector<std::string> values(std::size(valueOptions));
    for (size_t i = 0; i < values.size(); ++i) {
        app.add_option(spellings(valueOptions[i].first, valueOptions[i].second), values[i]);
    }
    // Same order as flagOptions: help, version, try-harder, all. A new flag has to be put at the
    // same place in both.
    bool* flags[] = {&options.help, &options.version, &given.tryHarder, &options.allReadings};
    for (size_t i = 0; i < std::size(flags); ++i) {
        // Without disable_flag_override, "--all=false" would be taken as a value for the flag;
        // with it CLI11 complains, and describeMismatch words the refusal.
        app.add_flag(spellings(flagOptions[i].first, flagOptions[i].second), *flags[i])->disable_flag_override();
    }
    // The positional arguments, which are the files, folders and "-", are collected here in the
    // order given.
    app.add_option("inputs", options.inputs);
    try {
        // CLI11 takes the arguments last first.
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ArgumentMismatch& mismatch) {
        // ArgumentMismatch is a kind of ParseError, so its handler has to stand before the general
        // one or it would not be reached.
        error = describeMismatch(mismatch.what(), arguments);
        return false;
    } catch (const CLI::ParseError& failure) {
        error = failure.what();
        return false;
    }
    for (const std::string& extra : app.remaining()) {
        // CLI11 keeps the "--" that ends the options among what it did not take.
        if (extra == "--") continue;
        error = "unknown option '" + extra + "'";
        return false;
    }
    // The values are checked in the order the command line gives them, so that the first wrong one is named.
    std::vector<const CLI::Option*> checked;
    // parse_order holds an entry for each time an option was met, flags and the positional inputs
    // included.
    for (const CLI::Option* option : app.parse_order()) {
        // Turns the option back into its place in valueOptions, which is also its place in values.
        // One with no entry there, a flag or the inputs, gives an index equal to values.size() and
        // is passed over next.
        const auto index = static_cast<size_t>(
            std::find_if(std::begin(valueOptions), std::end(valueOptions),
                         [&](const auto& names) { return option->get_name() == names.first; }) -
            std::begin(valueOptions));
        // An option given twice is checked once, at its first place but with its last value, since
        // CLI11 has already settled values. "-j 0 -j 4" is therefore accepted as 4.
        if (index == values.size() || std::count(checked.begin(), checked.end(), option) > 0) continue;
        checked.push_back(option);
        if (!setValue(valueOptions[index].first, values[index], options, given, error)) return false;
    }
    // An engine named outright is left as it is; if it contradicts --try-harder, checkEngine
    // refuses the pair later.
    if (given.tryHarder && !given.engine) options.engine = host::Engine::harder;
    // Leaves before the combination rules, so that --help works without an image. A misspelt
    // option or a wrong value has already been refused above, even beside --help.
    if (options.help || options.version) return true;
    // A glyph network named without an engine is read as before the learned engine was the default.
    const bool glyphNetworkNamed = !options.network.prototxt.empty() ||
                                   (!options.modelFolder.empty() &&
                                    !host::describeRowModelProblem(options.modelFolder).empty());
    // With --model DIR, exact is chosen when describeRowModelProblem finds fault with DIR. With
    // --prototxt and --weights it is chosen outright; left on the learned engine, checkEngine
    // would refuse them. An engine picked by --engine or --try-harder is not touched. This has to
    // come before checkCombination, which judges the engine settled here.
    if (!given.engine && !given.tryHarder && glyphNetworkNamed) options.engine = host::Engine::exact;
    return checkCombination(options, given, error);
}

// The text is cut in two only to insert the name of the default engine, which so follows
// host::defaultEngine. The rest is typed by hand: a change to valueOptions, flagOptions or the
// exit codes has to be repeated here.
std::string helpText() {
    return R"(usage: readout [OPTIONS] IMAGE...
       readout [OPTIONS] --expect LABELS.tsv
       readout serve [--host ADDRESS] [--port PORT] [--engine ENGINE] [--workers N] [--token-file FILE]
                     (the reading over HTTP, with a page to try it on: readout serve --help)

Reads the number shown in each image (a display, meter, scale or label) and prints one answer per image, in the
order given. IMAGE is a file, a folder (every image file below it, sorted by path) or '-' for one image on
standard input.

Options:
      --engine ENGINE   how to read: exact (ocrPredict in libreadout.so, the image as given), harder (through
                        libreadout-scan.so, see --try-harder) or learned (libreadout-reader.so: the image and
                        the display windows found in it read as whole rows, every reading with a confidence
                        and its corners); default )" +
           host::engineName(host::defaultEngine) + R"(
  -f, --format FORMAT   text (default), tsv or json (one JSON object per line: file, text, code,
                        milliseconds, confidence, corners, and error when the input could not be read)
      --all             print every reading of an image, best first, not only the best: in text
                        'FILE: TEXT (CONFIDENCE), TEXT (CONFIDENCE)...'; in tsv a row per reading with its rank;
                        in json a readings array
      --min-confidence P  learned engine: refuse readings less sure than P (0 to 1); an image whose best
                        reading is refused holds no number (exit status 1)
  -j, --jobs N          read with N worker processes (default 1); the output is the same as with 1
  -m, --model DIR       the models in DIR: for exact and harder one .prototxt and one .caffemodel file (the
                        glyph network), for learned row-recogniser.prototxt and row-recogniser.caffemodel (and
                        the row finder's row-finder.prototxt and row-finder.caffemodel and the reading
                        scorer's reading-scorer.txt, when there); without --engine, a folder that lacks the
                        row recogniser is read by exact
      --prototxt FILE   exact and harder: the glyph network's description; goes with --weights; without
                        --engine it selects exact
      --weights FILE    exact and harder: the glyph network's trained weights (.caffemodel)
      --expect LABELS   read the images a labels file lists (tab-separated columns path, expected, mode and
                        optionally source; paths relative to the file's folder) and report mismatches, accuracy
                        and time per image; with the learned engine also the accuracy at 100, 95, 90 and 80 %
                        of the images answered, the most confident first
      --explain DIR     also draw, for each image, what the engine found into DIR/NAME.png
      --try-harder      the same as --engine harder: besides each image as given, also the display windows
                        found in it, cut out, levelled, scaled, contrast-normalised and sheared upright (up to
                        19 readings of an image, so slower); the answer most readings support. With
                        --explain, the drawing shows the windows and variants tried and what each read
  -h, --help            print this help
  -V, --version         print the version

Without --model or --prototxt, the models are looked for in ../share/readout beside the program, then in the
source tree's models folder.

Exit status: 0 every image was read; 1 some image holds no number; 2 wrong usage; 3 some input is no image or
could not be opened; 4 the library or its network could not be loaded; 5 standard output could not be written.
With several, the highest wins.
)";
}

std::string versionText() { return std::string("readout ") + version + "\n"; }

}  // namespace readout::cli
