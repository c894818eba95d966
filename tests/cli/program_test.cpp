// readout run as its users run it: the built program, its library loaded by path, fixture networks.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>

#include "host/engine.h"
#include "cli/json_lines.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/run_program.h"
#include "support/image_files.h"
#include "support/meter_scenes.h"
#include "support/row_networks.h"
#include "support/scenes.h"

namespace readout::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built program on files made for each test and checks what it prints, its error lines,
// its exit status and the files it writes. Inputs holds a folder and a glyph network that answers
// 7 whatever it is shown, so the expected answer follows from the number of characters: a panel
// showing 808 reads as 777. withNetwork and tryingHarder put the network and engine options before
// a test's own arguments, and readout runs the result. Tests on batches and worker processes then
// check that order, messages and status hold for many inputs.
constexpr int allRead = 0;
constexpr int noNumber = 1;
// Also the status for a labels file that cannot be found.
constexpr int badUsage = 2;
constexpr int badInput = 3;
// Comes with an empty output: when the model cannot be used, no image is reported on.
constexpr int noNetwork = 4;
// The output could not be written, whatever was read; --help can end with it too.
constexpr int noOutput = 5;

// stdinPath names the file the program gets as its standard input, for tests that give - as an
// image.
ProgramRun readout(const std::vector<std::string>& arguments, const std::string& stdinPath = "") {
    return runProgram(READOUT_PROGRAM, arguments, stdinPath);
}

// The arguments with the glyph network given in front of them, read by the engine named (--try-harder names
// one of its own).
std::vector<std::string> withNetwork(const NetworkFiles& network, std::vector<std::string> arguments,
                                     const std::string& engine = "exact") {
    arguments.insert(arguments.begin(), {"--prototxt", network.prototxt, "--weights", network.weights});
    // Inserted last and therefore first on the command line: --engine, then the network files,
    // then the caller's arguments. The option is left out for an empty engine, because
    // --try-harder next to --engine exact is refused as wrong usage.
    if (!engine.empty()) arguments.insert(arguments.begin(), {"--engine", engine});
    return arguments;
}

// Gives --prototxt and --weights, then --try-harder, then the arguments, with no --engine among
// them.
std::vector<std::string> tryingHarder(const NetworkFiles& network, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--try-harder");
    return withNetwork(network, arguments, "");
}

// Binary mode keeps the bytes as they are. The unnamed stream closes at the end of the statement,
// so the file is complete when this returns.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of inputs: panels whose digits a network of sevens reads, a blank image, and files that are no image.
struct Inputs {
    std::string folder = temporaryFolder();
    // Its answer does not depend on the picture, so these tests show that characters are found and
    // counted, not that they are told apart.
    NetworkFiles sevens = writeTemporaryNetwork(constantNetwork(7), "sevens");

    // Writes the picture at once and returns its path, so a call can stand directly in an argument
    // list.
    std::string panel(const std::string& name, const std::string& text) const {
        return writeImage(folder + "/" + name, panelScene(text));
    }
    std::string blank(const std::string& name) const {
        return writeImage(folder + "/" + name, cv::Mat(60, 80, CV_8UC1, cv::Scalar(200)));
    }
    // The name may hold a subfolder, which must exist already: opening a stream for writing
    // creates no folders.
    std::string file(const std::string& name, const std::string& bytes) const {
        writeBytes(folder + "/" + name, bytes);
        return folder + "/" + name;
    }
    // Keeps the first half of the bytes. The PNG signature at the front survives, so the file is
    // still recognised as PNG and is reported as damaged, not as an unknown format.
    std::string truncatedPng(const std::string& name) const {
        const std::vector<unsigned char> png = encode(panelScene("12"));
        return file(name, std::string(png.begin(), png.begin() + static_cast<long>(png.size() / 2)));
    }
};

TEST(Program, ReadsOneImageAsJustTheNumber) {
    const Inputs inputs;
    const ProgramRun run = readout(withNetwork(inputs.sevens, {inputs.panel("a.png", "808")}));
    EXPECT_EQ(run.exitCode, allRead) << run.err;
    // A single image is printed without its path, so the output can be used as the number itself.
    EXPECT_EQ(run.out, "777\n");
    EXPECT_EQ(run.err, "");
}

TEST(Program, TryHarderReadsWhatTheImageAsGivenDoesNot) {
    const Inputs inputs;
    const std::string photo = writeImage(inputs.folder + "/meter.png", renderMeterScene(tiltedFiveDigitPhoto()));
    const ProgramRun plain = readout(withNetwork(inputs.sevens, {photo}));
    // Only a wrong or missing answer is asked of the plain engine; what exactly it reads in the
    // tilted photo is left open.
    EXPECT_NE(plain.out, "77777\n");
    const ProgramRun harder = readout(tryingHarder(inputs.sevens, {photo}));
    EXPECT_EQ(harder.exitCode, allRead) << harder.err;
    EXPECT_EQ(harder.out, "77777\n");
    // Both spellings of the engine must give the same output.
    EXPECT_EQ(readout(withNetwork(inputs.sevens, {photo}, "harder")).out, harder.out);
    const std::string blank = inputs.blank("blank.png");
    // Two images, so paths are printed, and two jobs, which shows that the harder engine is also
    // used in worker processes.
    const ProgramRun workers = readout(tryingHarder(inputs.sevens, {"-j", "2", photo, blank}));
    EXPECT_EQ(workers.out, photo + ": 77777\n" + blank + ":\n") << workers.err;
}

TEST(Program, ReadsOneImageFromStandardInput) {
    const Inputs inputs;
    ProgramRun run = readout(withNetwork(inputs.sevens, {"-"}), inputs.panel("a.png", "1234"));
    EXPECT_EQ(run.exitCode, allRead) << run.err;
    EXPECT_EQ(run.out, "7777\n");

    run = readout(withNetwork(inputs.sevens, {"-"}), inputs.file("notes.txt", "not a picture\n"));
    EXPECT_EQ(run.exitCode, badInput);
    EXPECT_EQ(run.out, "");
    // Standard input goes by the name - in messages, as it was given on the command line.
    EXPECT_EQ(run.err, "readout: -: not an image: no image format the library reads\n");
}

TEST(Program, PrintsOneLinePerImageInTheOrderGiven) {
    const Inputs inputs;
    // b is given before a, so output sorted by name would fail the test.
    const std::string b = inputs.panel("b.png", "1234");
    const std::string a = inputs.panel("a.png", "808");
    const std::string blank = inputs.blank("blank.png");
    const ProgramRun run = readout(withNetwork(inputs.sevens, {b, a, blank}));
    EXPECT_EQ(run.exitCode, noNumber) << run.err;
    // An image without a number keeps its line, with nothing after the colon, and turns the status
    // into noNumber.
    EXPECT_EQ(run.out, b + ": 7777\n" + a + ": 777\n" + blank + ":\n");
}

TEST(Program, NamesEachBadInputWithWhatIsWrongAndReadsTheRest) {
    const Inputs inputs;
    const std::string good = inputs.panel("good.png", "808");
    const std::string noImages = inputs.folder + "/no-images";
    // The folder has to exist before the next line writes a file into it.
    fs::create_directories(noImages);
    inputs.file("no-images/readme.md", "# nothing\n");
    const std::string fifo = inputs.folder + "/fifo.png";  // no one writes to it
    // A plain open of a FIFO for reading waits until someone opens it for writing, so a program
    // that did only that would hang here. The expected answer is the one for an empty file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {inputs.folder + "/missing.png", "no such file"},
        {inputs.file("notes.txt", "a text file\n"), "not an image: no image format the library reads"},
        {inputs.truncatedPng("cut.png"), "not an image: the PNG file is truncated or damaged"},
        {inputs.file("empty.png", ""), "empty file"},
        {inputs.file("anim.gif", "GIF89a"),
         "not an image the library reads: GIF is not among its formats"},
        {noImages, "the folder holds no image files"},
        {fifo, "empty file"},
    };
    // The bad path comes first and the good image second, so the good line in the output proves
    // that reading went on after the error.
    for (const auto& c : cases) {
        const ProgramRun run = readout(withNetwork(inputs.sevens, {c.path, good}));
        EXPECT_EQ(run.exitCode, badInput) << c.path;
        // The path is printed because two inputs were given, although only one could be read.
        EXPECT_EQ(run.out, good + ": 777\n") << c.path;
        EXPECT_EQ(run.err, "readout: " + c.path + ": " + c.problem + "\n");
    }
}

TEST(Program, AFullDiskIsNoSuccess) {
    const Inputs inputs;
    const std::string good = inputs.panel("good.png", "808");
    // One image as text, two as TSV, and the help text, so images, table and help are each seen to
    // report a failed write.
    for (const std::vector<std::string>& arguments :
         {withNetwork(inputs.sevens, {good}), withNetwork(inputs.sevens, {"--format", "tsv", good, good}),
          std::vector<std::string>{"--help"}}) {
        // On Linux each write to /dev/full fails with "No space left on device". Output this short
        // may sit in a buffer until it is flushed, so the failure may show only at the end of the
        // run.
        const ProgramRun run = runProgram(READOUT_PROGRAM, arguments, "", "/dev/full");
        EXPECT_EQ(run.exitCode, noOutput) << arguments.back();
        EXPECT_EQ(run.err, "readout: cannot write to standard output: No space left on device\n");
    }
}

// The text and tsv formats give every input one line, whatever its name holds.
TEST(Program, FileNamesWithLineEndsStayOnOneLine) {
    const Inputs inputs;
    // The file name holds a real line end and a real tab; the name expected in the output spells
    // them as a backslash and a letter.
    const std::string odd = inputs.panel("two\nlines\t.png", "808");
    const std::string shown = inputs.folder + "/two\\nlines\\t.png";
    const std::string missing = inputs.folder + "/gone\n.png";
    // The odd file is given twice and a missing one is added, because a single image would be
    // printed without its name. The missing file shows that error lines escape names as well.
    const ProgramRun text = readout(withNetwork(inputs.sevens, {odd, odd, missing}));
    EXPECT_EQ(text.out, shown + ": 777\n" + shown + ": 777\n");
    EXPECT_EQ(text.err, "readout: " + inputs.folder + "/gone\\n.png: no such file\n");
    const ProgramRun tsv = readout(withNetwork(inputs.sevens, {"--format", "tsv", odd}));
    ASSERT_EQ(linesOf(tsv.out).size(), 2u) << tsv.out;
    // A raw tab in the name would shift the columns, so the escaped name must be followed directly
    // by the text and the code.
    EXPECT_EQ(linesOf(tsv.out)[1].rfind(shown + "\t777\t0\t", 0), 0u) << tsv.out;
}

TEST(Program, ExitsWithTheWorstStatusOfTheBatch) {
    const Inputs inputs;
    const std::string good = inputs.panel("good.png", "808");
    const std::string blank = inputs.blank("blank.png");
    const std::string text = inputs.file("notes.txt", "text");
    // The status is the worst one met and does not depend on the order: a bad input outranks an
    // image without a number, and that outranks a number read.
    const struct {
        std::vector<std::string> images;
        int exitCode;
    } cases[] = {
        {{good, good}, allRead}, {{good, blank}, noNumber}, {{blank, good}, noNumber},
        {{text, blank}, badInput}, {{good, text, blank}, badInput},
    };
    for (const auto& c : cases) EXPECT_EQ(readout(withNetwork(inputs.sevens, c.images)).exitCode, c.exitCode);
}

TEST(Program, SaysWhyTheNetworkDidNotLoadAndReadsNothing) {
    const Inputs inputs;
    const std::string good = inputs.panel("good.png", "808");
    const std::string junk = inputs.file("junk.prototxt", "layer { this is no network");
    const std::string text = inputs.file("notes.txt", "hello\n");
    const std::string folder = inputs.folder;
    // An existing folder with nothing in it, to be told apart from a folder that does not exist;
    // the two have different messages.
    fs::create_directories(folder + "/empty-model");
    // A network with a name but no layers, next to a weights file of zero bytes. Both files exist
    // and can be opened, so the refusal has to come from what they hold.
    inputs.file("empty.prototxt", "name: \"nothing\"\n");
    inputs.file("empty.caffemodel", "");
    const struct {
        std::vector<std::string> network;
        std::string says;
    } cases[] = {
        {{"--prototxt", junk, "--weights", junk},
         "cannot load the network: " + junk + " and " + junk + " are no Caffe network the library can use"},
        {{"--prototxt", folder + "/none.prototxt", "--weights", inputs.sevens.weights},
         "cannot load the network: " + folder + "/none.prototxt: no such file"},
        {{"--prototxt", inputs.sevens.prototxt, "--weights", folder},
         "cannot load the network: " + folder + ": is a folder, not a file"},
        {{"--prototxt", folder + "/empty.prototxt", "--weights", folder + "/empty.caffemodel"},
         "cannot load the network: " + folder + "/empty.prototxt and " + folder + "/empty.caffemodel are no"},
        {{"--prototxt", inputs.sevens.prototxt, "--weights", text},
         "cannot load the network: " + inputs.sevens.prototxt + " and " + text + " are no"},
        {{"--model", folder + "/empty-model"}, folder + "/empty-model: holds no .prototxt file"},
        {{"--model", folder + "/no-such-model"}, folder + "/no-such-model: no such folder"},
    };
    for (const auto& c : cases) {
        for (const std::string jobs : {"1", "2"}) {
            std::vector<std::string> arguments = c.network;
            // Naming the exact engine keeps the --model cases about a missing glyph network;
            // otherwise the folder could have a say in which engine is used.
            arguments.insert(arguments.end(), {"--engine", "exact", "--jobs", jobs, good, good});
            const ProgramRun run = readout(arguments);
            EXPECT_EQ(run.exitCode, noNetwork) << c.says;
            // The images are good ones, so an empty output shows that nothing is printed once the
            // network has failed.
            EXPECT_EQ(run.out, "");
            // Only the start is compared, since some messages go on with more than the case spells
            // out.
            EXPECT_EQ(run.err.rfind("readout: " + c.says, 0), 0u) << "said: " << run.err << "\nwanted: " << c.says;
        }
    }
}

TEST(Program, WrongUsageExitsWithAHintAndReadsNothing) {
    const Inputs inputs;
    const std::string good = inputs.panel("good.png", "808");
    // One case for no arguments at all, and one each for an unknown option, a bad number, a bad
    // format and half a network.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--bogus", good}, {"--jobs", "0", good}, {"--format", "xml", good}, {"--prototxt", "p", good}};
    for (const auto& arguments : cases) {
        const ProgramRun run = readout(arguments);
        EXPECT_EQ(run.exitCode, badUsage);
        EXPECT_EQ(run.out, "");
        // The hint has to be a line of its own after the message, which is why the search includes
        // the line end before it.
        EXPECT_NE(run.err.find("\nTry 'readout --help'.\n"), std::string::npos) << run.err;
    }
    const ProgramRun run = readout(withNetwork(inputs.sevens, {"--expect", inputs.folder + "/no-labels.tsv"}));
    EXPECT_EQ(run.exitCode, badUsage);
    // A missing labels file has the status of wrong usage, but the message is this one line,
    // without the hint.
    EXPECT_EQ(run.err, "readout: " + inputs.folder + "/no-labels.tsv: no such file\n");
}

TEST(Program, PrintsHelpAndVersion) {
    ProgramRun run = readout({"--help"});
    EXPECT_EQ(run.exitCode, allRead);
    EXPECT_EQ(run.out.rfind("usage: readout [OPTIONS] IMAGE...\n", 0), 0u);
    EXPECT_NE(run.out.find("Exit status:"), std::string::npos);
    // The name comes from the host code, so the help text must follow when the default engine
    // changes.
    EXPECT_NE(run.out.find("default " + host::engineName(host::defaultEngine) + "\n"), std::string::npos) << run.out;
    run = readout({"--version"});
    EXPECT_EQ(run.exitCode, allRead);
    EXPECT_EQ(run.out, std::string("readout ") + READOUT_VERSION + "\n");
}

TEST(Program, FindsTheModelsInstalledBesideTheProgram) {
    // The installed layout: bin/readout and share/readout/ holding the glyph network and the row recogniser.
    const Inputs inputs;
    // A folder apart from the one for the images, so that only the installed layout lies beside
    // the copied program.
    const fs::path root = temporaryFolder();
    fs::create_directories(root / "bin");
    fs::create_directories(root / "share/readout");
    // copy_file takes over the attributes along with the contents, so the copy can still be
    // executed.
    fs::copy_file(READOUT_PROGRAM, root / "bin/readout");
    fs::copy_file(inputs.sevens.prototxt, root / "share/readout/net.prototxt");
    fs::copy_file(inputs.sevens.weights, root / "share/readout/net.caffemodel");
    // This recogniser answers 4 while the glyph network answers 7, so the answer tells which of
    // the two models was used.
    writeRowModel(inkColumnNetwork('4'), (root / "share/readout").string());
    const std::string row = writeImage(inputs.folder + "/row.png", blockRow(3));
    const struct {
        std::string engine, image, answer;
    } cases[] = {{"exact", inputs.panel("a.png", "808"), "777\n"}, {"learned", row, "444\n"}};
    for (const auto& c : cases) {
        // Runs the copy, without any option that names a model, so the only guide to the models is
        // where the program lies.
        const ProgramRun run = runProgram((root / "bin/readout").string(), {"--engine", c.engine, c.image});
        EXPECT_EQ(run.exitCode, allRead) << c.engine << ": " << run.err;
        EXPECT_EQ(run.out, c.answer) << c.engine;
    }
}

TEST(Program, WithoutAnyModelSaysWhereItLooked) {
    const Inputs inputs;
    const std::string models = READOUT_SOURCE_MODELS;
    const struct {
        // shipped is the path whose presence makes a case pointless. For the exact engine it is
        // the whole models folder, for the learned one just the recogniser's weights, so the
        // second case still runs when the folder exists without them.
        std::string engine, shipped, says, aboutModels;
    } cases[] = {
        {"exact", models, "no network given, and no default network found:\n", models + ": no such folder"},
        {"learned", models + "/row-recogniser.caffemodel",
         "no model folder given, and no default one holds the row recogniser:\n", models + ": "},
    };
    for (const auto& c : cases) {
        if (fs::exists(c.shipped)) continue;  // the source tree ships the engine's default model
        const ProgramRun run = readout({"--engine", c.engine, inputs.panel("a.png", "808")});
        EXPECT_EQ(run.exitCode, noNetwork) << c.engine;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("readout: " + c.says, 0), 0u) << run.err;
        // Each place searched has a line of its own, indented by two spaces, below the first line
        // of the message.
        EXPECT_NE(run.err.find("\n  " + c.aboutModels), std::string::npos) << run.err;
    }
}

TEST(Program, WorkerProcessesGiveTheSameOutputAsOne) {
    const Inputs inputs;
    const std::vector<std::string> texts = {"808", "1234", "5", "90", "4.2", "77", "31", "6.08", "2", "345"};
    std::vector<std::string> images;
    for (size_t i = 0; i < texts.size(); ++i) images.push_back(inputs.panel(std::to_string(i) + ".png", texts[i]));
    // The blank image goes to position 3 and, with that one counted, the text file to position 7.
    // With the cut PNG and standard input at the end there are fourteen inputs, and the failures
    // lie between good images.
    images.insert(images.begin() + 3, inputs.blank("blank.png"));
    images.insert(images.begin() + 7, inputs.file("notes.png", "text"));
    images.push_back(inputs.truncatedPng("cut.png"));
    images.push_back("-");
    // Five digits, more than any other panel here has, so 77777 can only be the answer for
    // standard input.
    const std::string standardInput = inputs.panel("stdin.png", "43210");

    for (const std::string format : {"text", "json"}) {
        std::vector<std::string> arguments = withNetwork(inputs.sevens, {"--format", format});
        arguments.insert(arguments.end(), images.begin(), images.end());
        std::vector<std::string> parallel = arguments;
        parallel.insert(parallel.end(), {"--jobs", "3"});
        const ProgramRun one = readout(arguments, standardInput);
        const ProgramRun three = readout(parallel, standardInput);
        EXPECT_EQ(one.exitCode, badInput);
        EXPECT_EQ(three.exitCode, one.exitCode);
        // JSON has a record for every input, fourteen in all. Text leaves out the two files that
        // are no image and has twelve lines.
        EXPECT_EQ(linesOf(one.out).size(), format == "json" ? images.size() : images.size() - 2);
        if (format == "json") {
            // Times differ from run to run, so they are taken out of the records. The text format
            // prints none and is compared as it is.
            EXPECT_EQ(withoutTimes(three.out), withoutTimes(one.out));
        } else {
            EXPECT_EQ(three.out, one.out);
        }
        EXPECT_EQ(three.err, one.err);
        // One line for the text file and one for the cut PNG; the blank image is no error.
        EXPECT_EQ(std::count(one.err.begin(), one.err.end(), '\n'), 2) << one.err;
        if (format == "text") {
            EXPECT_NE(one.out.find("\n-: 77777\n"), std::string::npos) << "standard input among the files";
        }
        EXPECT_EQ(three.err.find('\r'), std::string::npos) << "a progress bar into a pipe";
    }
}

TEST(Program, JsonLinesParseBackIntoTheirFields) {
    const Inputs inputs;
    // The quotation mark has to be escaped in JSON, and the two bytes of the UTF-8 letter have to
    // come back unchanged. The dot ends the last hex escape, since it is no hex digit.
    const std::string good = inputs.panel("we\"ird \xc3\xa9.png", "808");
    const std::string blank = inputs.blank("blank.png");
    const std::string text = inputs.file("notes.txt", "text");
    const ProgramRun run = readout(withNetwork(inputs.sevens, {"--format", "json", good, blank, text}));
    EXPECT_EQ(run.exitCode, badInput);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u);
    const struct {
        std::string file, text;
        int code;
    } expected[] = {{good, "777", 0}, {blank, "", 1}, {text, "", 3}};
    for (size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json record = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(record.at("file"), expected[i].file);
        EXPECT_EQ(record.at("text"), expected[i].text);
        EXPECT_EQ(record.at("code"), expected[i].code);
        ASSERT_TRUE(record.at("milliseconds").is_number());
        EXPECT_GE(record.at("milliseconds").get<double>(), 0.0);
        // The error field exists only for an input that could not be read; a blank image has code
        // 1 and no error.
        EXPECT_EQ(record.contains("error"), expected[i].code == 3);
    }
    EXPECT_EQ(nlohmann::json::parse(lines[2]).at("error"), "not an image: no image format the library reads");
}

TEST(Program, TsvHasAHeaderAndARowForEveryInput) {
    const Inputs inputs;
    const std::string good = inputs.panel("good.png", "808");
    const std::string missing = inputs.folder + "/missing.png";
    const ProgramRun run = readout(withNetwork(inputs.sevens, {"--format", "tsv", good, missing}));
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u);
    // Six columns: the rank column is added only by --all.
    EXPECT_EQ(lines[0], "file\ttext\tcode\tmilliseconds\tconfidence\tcorners");
    const std::string start = good + "\t777\t0\t";
    ASSERT_EQ(lines[1].rfind(start, 0), 0u) << lines[1];
    ASSERT_EQ(lines[1].substr(lines[1].size() - 2), "\t\t") << "no confidence or corners from the exact engine";
    // Cuts out the time: it begins after the path, text and code and ends before the two tabs that
    // enclose the empty columns.
    const std::string milliseconds = lines[1].substr(start.size(), lines[1].size() - start.size() - 2);
    EXPECT_EQ(milliseconds.find_first_not_of("0123456789."), std::string::npos) << milliseconds;
    // The point and what follows it are four characters: in 12.345 the length is 6 and the point
    // is at 2.
    EXPECT_EQ(milliseconds.size() - milliseconds.find('.'), 4u) << "three decimals: " << milliseconds;
    // A missing file has a row as well, with code 3, an empty text and a time of exactly zero.
    EXPECT_EQ(lines[2], missing + "\t\t3\t0.000\t\t");
}

TEST(Program, ExpectReportsMismatchesAccuracyAndTimePerImage) {
    const Inputs inputs;
    fs::create_directories(inputs.folder + "/photos");
    inputs.panel("photos/a.png", "808");
    // The point counts as a character, so this panel reads as 77777, five sevens. That fits 777.77
    // and 77.777 only when digits alone are compared.
    inputs.panel("photos/b.png", "12.34");
    inputs.blank("photos/blank.png");
    // Paths are relative to the folder of the labels file, and the source column forms the groups
    // of the report. b.png is listed twice, once in each mode, and counts as two images.
    const std::string labels = inputs.file("labels.tsv",
                                           "path\texpected\tmode\tsource\n"
                                           "photos/a.png\t777\texact\tpanels\n"
                                           "photos/b.png\t777.77\texact\tpanels\n"
                                           "photos/b.png\t77.777\tdigits\tmeters\n"
                                           "photos/blank.png\t5\texact\tmeters\n"
                                           "photos/gone.png\t1\texact\tmeters\n");
    for (const std::string jobs : {"1", "2"}) {
        const ProgramRun run = readout(withNetwork(inputs.sevens, {"--expect", labels, "--jobs", jobs}));
        EXPECT_EQ(run.exitCode, badInput);
        EXPECT_EQ(run.err, "readout: " + inputs.folder + "/photos/gone.png: no such file\n");
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 9u) << run.out;
        // The last line holds times, which change from run to run, so it is parsed below and not
        // compared.
        const std::vector<std::string> report(lines.begin(), lines.end() - 1);
        // The exact column judges a row by its own mode, so the digits row for b.png counts as
        // right there: meters have 1 of 3. In the last column the 777.77 row is right too, which
        // takes the overall count from 2 of 5 to 3 of 5. The missing photo stays in the totals as
        // a mismatch.
        EXPECT_EQ(report, (std::vector<std::string>{
                              "mismatches: 3 of 5",
                              "  photos/b.png: expected 777.77, read 77777",
                              "  photos/blank.png: expected 5, read nothing",
                              "  photos/gone.png: expected 1, not read: no such file",
                              "accuracy  images        exact  digits only",
                              "  panels       2     1  50.0%     2 100.0%",
                              "  meters       3     1  33.3%     1  33.3%",
                              "  overall      5     2  40.0%     3  60.0%",
                          }));
        double median = 0.0, ninetieth = 0.0, slowest = 0.0;
        char slowestImage[256] = "";
        // The result is the number of fields filled, so 4 means the whole line had the expected
        // form. The name is read up to the closing bracket and at most 255 characters long, which
        // leaves room for the final null in the buffer.
        ASSERT_EQ(std::sscanf(lines.back().c_str(),
                              "time per image: median %lf ms, 90th percentile %lf ms, slowest %lf ms (%255[^)])",
                              &median, &ninetieth, &slowest, slowestImage),
                  4)
            << lines.back();
        EXPECT_LE(median, ninetieth);
        EXPECT_LE(ninetieth, slowest);
        // The report names images as the labels do, while the error line above gives the full
        // path.
        EXPECT_EQ(std::string(slowestImage).rfind("photos/", 0), 0u) << slowestImage;
    }
}

TEST(Program, ExplainDrawsAPictureOfEveryImage) {
    const Inputs inputs;
    const std::string good = inputs.panel("good.png", "808");
    const std::string blank = inputs.blank("blank.png");
    const std::string text = inputs.file("notes.txt", "text");
    const std::string drawings = inputs.folder + "/drawings";
    const ProgramRun run = readout(withNetwork(inputs.sevens, {"--explain", drawings, good, blank, text}));
    EXPECT_EQ(run.exitCode, badInput);
    EXPECT_EQ(run.out, good + ": 777\n" + blank + ":\n");
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(drawings)) written.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"blank.png.png", "good.png.png"}));
    // Read without conversion, so that the number of channels is that of the file and not one
    // chosen by imread.
    const cv::Mat drawing = cv::imread(drawings + "/good.png.png", cv::IMREAD_UNCHANGED);
    EXPECT_EQ(drawing.channels(), 3);
    EXPECT_GT(drawing.cols, 240) << "the panel is drawn larger than it is";
}

TEST(Program, ExplainWhileTryingHarderDrawsWhatTheScanTried) {
    const Inputs inputs;
    const std::string photo = writeImage(inputs.folder + "/meter.png", renderMeterScene(tiltedFiveDigitPhoto()));
    // Two folders, because both runs name their drawing meter.png.png and the second would
    // otherwise replace the first.
    const std::string stages = inputs.folder + "/stages", scans = inputs.folder + "/scans";
    // The plain engine finds some number in the photo, so the status is allRead even though the
    // number need not be right.
    EXPECT_EQ(readout(withNetwork(inputs.sevens, {"--explain", stages, photo})).exitCode, allRead);
    const ProgramRun run = readout(tryingHarder(inputs.sevens, {"--explain", scans, photo}));
    EXPECT_EQ(run.exitCode, allRead) << run.err;
    EXPECT_EQ(run.out, "77777\n");
    const cv::Mat stageDrawing = cv::imread(stages + "/meter.png.png"), scanDrawing = cv::imread(scans + "/meter.png.png");
    ASSERT_FALSE(scanDrawing.empty());
    EXPECT_NE(scanDrawing.size(), stageDrawing.size()) << "the scan draws its own view";
    // The right side is the height a 1280 by 720 picture has at the drawing's width, so 720 for a
    // width of 1280. The drawing must be taller than that to have room below the photo.
    EXPECT_GT(scanDrawing.rows, scanDrawing.cols * 720 / 1280) << "the photo and a row per reading";
}

}  // namespace
}  // namespace readout::testing
