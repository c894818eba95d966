// The command line of readout: what it accepts and what it refuses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/options.h"

namespace readout::cli {
namespace {

TEST(Options, ReadsEveryOptionInBothSpellings) {
    const std::vector<std::vector<std::string>> spellings = {
        {"-j", "3", "-f", "json", "-m", "net", "--explain", "out", "a.png", "-", "--", "--odd.png"},
        {"--jobs=3", "--format=json", "--model=net", "--explain=out", "a.png", "-", "--", "--odd.png"},
    };
    for (const std::vector<std::string>& arguments : spellings) {
        Options options;
        std::string error;
        ASSERT_TRUE(parseOptions(arguments, options, error)) << error;
        EXPECT_EQ(options.jobs, 3);
        EXPECT_EQ(options.format, Format::json);
        EXPECT_EQ(options.modelFolder, "net");
        EXPECT_EQ(options.explainFolder, "out");
        EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.png", "-", "--odd.png"}));
    }
}

TEST(Options, TakesTheNetworkAsTwoFilesAndTheLabelsAlone) {
    Options options;
    std::string error;
    ASSERT_TRUE(parseOptions({"--prototxt", "n.prototxt", "--weights", "n.caffemodel", "--expect", "l.tsv"}, options,
                             error))
        << error;
    EXPECT_EQ(options.network.prototxt, "n.prototxt");
    EXPECT_EQ(options.network.weights, "n.caffemodel");
    EXPECT_EQ(options.labelsFile, "l.tsv");
    EXPECT_TRUE(options.inputs.empty());
}

TEST(Options, TryHarderIsAFlagThatGoesWithEverything) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--try-harder", "a.png"}, {"a.png", "--try-harder", "-j", "2"},
          {"--expect", "l.tsv", "--try-harder"}}) {
        Options options;
        std::string error;
        ASSERT_TRUE(parseOptions(arguments, options, error)) << error;
        EXPECT_TRUE(options.tryHarder);
    }
    Options options;
    std::string error;
    ASSERT_TRUE(parseOptions({"a.png"}, options, error)) << error;
    EXPECT_FALSE(options.tryHarder);
    EXPECT_FALSE(parseOptions({"--try-harder=yes", "a.png"}, options, error));
}

TEST(Options, HelpAndVersionNeedNoImage) {
    for (const std::string flag : {"-h", "--help", "-V", "--version"}) {
        Options options;
        std::string error;
        EXPECT_TRUE(parseOptions({flag}, options, error)) << flag << ": " << error;
        EXPECT_TRUE(options.help || options.version) << flag;
    }
}

TEST(Options, RefusesWrongUsageAndSaysWhy) {
    const struct {
        std::vector<std::string> arguments;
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
    };
    for (const auto& c : cases) {
        Options options;
        std::string error;
        EXPECT_FALSE(parseOptions(c.arguments, options, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << "said: " << error << "\nwanted: " << c.error;
    }
}

}  // namespace
}  // namespace readout::cli
