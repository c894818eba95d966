// The command line of readout: what it accepts and what it refuses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/options.h"

namespace readout::cli {
namespace {

// Hands argument lists to parseOptions and checks either the fields it fills in or the message it
// gives when it returns false. The program itself is not run, and image names such as a.png are
// accepted without such a file being made. A folder given with --model is different, since what is
// found there can decide the engine. Each parse starts from a new Options and an empty error, so
// nothing carries over from one case to the next.
TEST(Options, ReadsEveryOptionInBothSpellings) {
    // The first list gives each value as its own argument, the second joins it with an equals
    // sign, and both must fill the same fields. What follows a bare -- is an image even if it
    // starts with dashes.
    const std::vector<std::vector<std::string>> spellings = {
        {"-j", "3", "-f", "json", "-m", "net", "--explain", "out", "--engine", "learned", "--min-confidence", "0.25",
         "--all", "a.png", "-", "--", "--odd.png"},
        {"--jobs=3", "--format=json", "--model=net", "--explain=out", "--engine=learned", "--min-confidence=.25",
         "a.png", "--all", "-", "--", "--odd.png"},
    };
    for (const std::vector<std::string>& arguments : spellings) {
        Options options;
        std::string error;
        ASSERT_TRUE(parseOptions(arguments, options, error)) << error;
        EXPECT_EQ(options.jobs, 3);
        EXPECT_EQ(options.format, Format::json);
        EXPECT_EQ(options.modelFolder, "net");
        EXPECT_EQ(options.explainFolder, "out");
        EXPECT_EQ(options.engine, host::Engine::learned);
        // 0.25 has an exact binary form, so comparing for equality holds for both spellings, 0.25
        // and .25.
        EXPECT_EQ(options.minConfidence, 0.25f);
        EXPECT_TRUE(options.allReadings);
        // The lone - is kept as an input and the -- is dropped; the inputs stay in the order
        // given.
        EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.png", "-", "--odd.png"}));
    }
}

TEST(Options, TakesTheNetworkAsTwoFilesAndTheLabelsAlone) {
    Options options;
    std::string error;
    ASSERT_TRUE(parseOptions({"--engine", "exact", "--prototxt", "n.prototxt", "--weights", "n.caffemodel", "--expect",
                              "l.tsv"},
                             options, error))
        << error;
    EXPECT_EQ(options.network.prototxt, "n.prototxt");
    EXPECT_EQ(options.network.weights, "n.caffemodel");
    EXPECT_EQ(options.labelsFile, "l.tsv");
    // Having no image is accepted here because --expect takes its images from the labels file.
    EXPECT_TRUE(options.inputs.empty());
}

// Without --engine the other options decide: --try-harder means harder, a glyph network given as
// two files means exact, and so does a --model folder that does not exist. With none of these, or
// with the source tree's own models folder, it is host::defaultEngine. An engine named outright is
// kept, wherever it stands among the arguments.
TEST(Options, TheEngineIsNamedOrTryHarderIsAnotherNameForHarder) {
    const struct {
        std::vector<std::string> arguments;
        host::Engine engine;
    } cases[] = {
        {{"a.png"}, host::defaultEngine},
        {{"--engine", "exact", "a.png"}, host::Engine::exact},
        {{"--engine=harder", "a.png"}, host::Engine::harder},
        {{"a.png", "--engine", "learned"}, host::Engine::learned},
        {{"--try-harder", "a.png"}, host::Engine::harder},
        {{"a.png", "--try-harder", "-j", "2"}, host::Engine::harder},
        {{"--expect", "l.tsv", "--try-harder"}, host::Engine::harder},
        {{"--try-harder", "--engine", "harder", "a.png"}, host::Engine::harder},
        {{"--engine", "harder", "--try-harder", "a.png"}, host::Engine::harder},
        {{"--engine", "exact", "--prototxt", "p", "--weights", "w", "a.png"}, host::Engine::exact},
        // A glyph network named alone keeps the engine it was read with before the learned one.
        {{"--prototxt", "p", "--weights", "w", "a.png"}, host::Engine::exact},
        {{"--model", "/no/such/folder", "a.png"}, host::Engine::exact},
        {{"--model", READOUT_SOURCE_MODELS, "a.png"}, host::defaultEngine},
        {{"--model", "/no/such/folder", "--try-harder", "a.png"}, host::Engine::harder},
    };
    for (const auto& c : cases) {
        Options options;
        std::string error;
        ASSERT_TRUE(parseOptions(c.arguments, options, error)) << error;
        EXPECT_EQ(options.engine, c.engine) << c.arguments.front();
    }
    Options options;
    std::string error;
    // --try-harder is a plain switch, so a value joined to it is an error and is not ignored.
    EXPECT_FALSE(parseOptions({"--try-harder=yes", "a.png"}, options, error));
}

// These flags lift the rule that an image is needed; without them an empty command line is refused
// with "no image given".
TEST(Options, HelpAndVersionNeedNoImage) {
    for (const std::string flag : {"-h", "--help", "-V", "--version"}) {
        Options options;
        std::string error;
        EXPECT_TRUE(parseOptions({flag}, options, error)) << flag << ": " << error;
        EXPECT_TRUE(options.help || options.version) << flag;
    }
}

// A short option takes its value with nothing between, as in -j3, and switches without values may
// share one dash, so -hV sets both help and version.
TEST(Options, TakesShortOptionsJoinedAsOtherParsersDo) {
    Options options;
    std::string error;
    ASSERT_TRUE(parseOptions({"-j3", "-fjson", "-hV", "a.png"}, options, error)) << error;
    EXPECT_EQ(options.jobs, 3);
    EXPECT_EQ(options.format, Format::json);
    EXPECT_TRUE(options.help && options.version);
    EXPECT_EQ(options.inputs, std::vector<std::string>{"a.png"});
}

// Covers unknown options, missing or bad values, and options that do not go together. When two
// options are wrong the first on the command line is reported, which the last two cases show by
// swapping --jobs and --format. An equals sign belongs to long options only, so -j=3 is unknown
// although -j3 is accepted.
TEST(Options, RefusesWrongUsageAndSaysWhy) {
    const struct {
        std::vector<std::string> arguments;
        // A part of the message is enough, which lets several cases share one wording and check
        // the quoted value only once.
        std::string error;
    } cases[] = {
        {{}, "no image given"},
        {{"--bogus", "a.png"}, "unknown option '--bogus'"},
        {{"-x", "a.png"}, "unknown option '-x'"},
        {{"--jobs", "0", "a.png"}, "--jobs wants a whole number from 1 to 256, not '0'"},
        {{"--jobs", "two", "a.png"}, "--jobs wants a whole number"},
        {{"--jobs=999", "a.png"}, "--jobs wants a whole number"},
        {{"a.png", "--jobs"}, "--jobs wants a value"},
        {{"--format", "xml", "a.png"}, "--format is text, tsv or json, not 'xml'"},
        {{"--model=", "a.png"}, "--model wants a value"},
        {{"--prototxt", "n.prototxt", "a.png"}, "--prototxt and --weights go together"},
        {{"--weights", "n.caffemodel", "a.png"}, "--prototxt and --weights go together"},
        {{"-m", "net", "--prototxt", "p", "--weights", "w", "a.png"}, "either with --model or with --prototxt"},
        {{"--expect", "l.tsv", "a.png"}, "give no image with it"},
        {{"--expect", "l.tsv", "--format", "tsv"}, "--format does not apply"},
        {{"-", "a.png", "-"}, "standard input ('-') can be read only once"},
        {{"--engine", "fast", "a.png"}, "--engine is exact, harder or learned, not 'fast'"},
        {{"a.png", "--engine"}, "--engine wants a value"},
        {{"--try-harder", "--engine", "learned", "a.png"}, "--try-harder is --engine harder; it does not go with "
                                                          "--engine learned"},
        {{"--engine", "exact", "--try-harder", "a.png"}, "it does not go with --engine exact"},
        {{"--engine", "learned", "--prototxt", "p", "--weights", "w", "a.png"},
         "--prototxt and --weights name the glyph network of the exact and harder engines"},
        {{"--min-confidence", "1.5", "a.png"}, "--min-confidence wants a number from 0 to 1, not '1.5'"},
        {{"--min-confidence", "-0.1", "a.png"}, "--min-confidence wants a number from 0 to 1"},
        {{"--min-confidence", "0.5x", "a.png"}, "--min-confidence wants a number from 0 to 1"},
        {{"--min-confidence", "nan", "a.png"}, "--min-confidence wants a number from 0 to 1"},
        {{"--engine", "exact", "--min-confidence", "0.5", "a.png"},
         "--min-confidence needs the confidences of the learned engine, which --engine exact does not give"},
        {{"--try-harder", "--min-confidence", "0.5", "a.png"}, "which --engine harder does not give"},
        {{"--expect", "l.tsv", "--all"}, "--expect prints its own report; --all does not apply"},
        {{"--all=yes", "a.png"}, "unknown option '--all=yes'"},
        {{"-h=1"}, "unknown option '-h=1'"},
        {{"-j=3", "a.png"}, "unknown option '-j=3'"},
        {{"---x", "a.png"}, "unknown option '---x'"},
        {{"--model=", "--", "a.png"}, "--model wants a value"},
        {{"--jobs", "0", "--format", "xml", "a.png"}, "--jobs wants a whole number"},
        {{"--format", "xml", "--jobs", "0", "a.png"}, "--format is text, tsv or json"},
    };
    for (const auto& c : cases) {
        Options options;
        std::string error;
        EXPECT_FALSE(parseOptions(c.arguments, options, error)) << c.error;
        // Looks for the fragment anywhere in the message, so text before or after it does not
        // matter.
        EXPECT_NE(error.find(c.error), std::string::npos) << "said: " << error << "\nwanted: " << c.error;
    }
}

}  // namespace
}  // namespace readout::cli
