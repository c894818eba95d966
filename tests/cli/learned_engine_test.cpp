// readout --engine learned run as its users run it: libreadout-reader.so loaded by path, a fixture row recogniser
// that reads every dark block of a row as 7, and its answers compared with what the reader library gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "readout_reader.hpp"
#include "cli/json_lines.h"
#include "support/fixture_networks.h"
#include "support/image_files.h"
#include "support/images.h"
#include "support/row_networks.h"
#include "support/run_program.h"
#include "support/scenes.h"

namespace readout::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built program with the learned engine and checks its text, TSV and JSON output, its
// drawings, its accuracy report and its exit status. Rows writes the images and the model folder
// anew for the test that makes one. Its withModel turns a test's arguments into a command line
// that uses that model, and its library reads the same image file inside the test, which gives the
// answer that the program's output is held against. The constants are exit statuses, and the code
// field of a JSON or TSV record uses the same numbers.
constexpr int allRead = 0;
constexpr int noNumber = 1;
constexpr int badInput = 3;
constexpr int noNetwork = 4;

ProgramRun readout(const std::vector<std::string>& arguments) { return runProgram(READOUT_PROGRAM, arguments); }

// Rows for the fixture recogniser, a photo of a small display in which it finds more than one row, an image without ink, a file that
// is no image, and what the reader library itself reads in each.
struct Rows {
    // Members are initialised in the order they are declared, so folder has to stay ahead of the
    // image paths built from it.
    std::string folder = temporaryFolder();
    std::string model = writeRowModelFolder(inkColumnNetwork('7'));
    std::string sure = writeImage(folder + "/sure.png", blockRow(3));
    std::string faint = writeImage(folder + "/faint.png", shadedBlockRow({30, 182}));
    std::string panel = writeImage(folder + "/panel.png", smallDisplayPhoto());
    // One grey level over 32 rows and 64 columns: no reading comes of it, which the program
    // reports as code 1 and not as an error.
    std::string blank = writeImage(folder + "/blank.png", cv::Mat(32, 64, CV_8UC1, cv::Scalar(200)));
    std::string notes = folder + "/notes.png";

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a program run opens it. The name ends in .png, so only the contents tell that it
    // is no image.
    Rows() { std::ofstream(notes) << "no picture"; }

    // Works on its own copy and puts the options in front, so the caller's arguments keep their
    // order.
    std::vector<std::string> withModel(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--engine", "learned", "--model", model});
        return arguments;
    }

    // Opens a reader of its own for each call. The file is decoded without changing its depth or
    // channels and encoded again in memory, so the image must be one OpenCV can decode; the tests
    // do not call this for notes.
    ReaderAnswer library(const std::string& image) const {
        LearnedReader reader(model);
        const cv::Mat pixels = cv::imread(image, cv::IMREAD_UNCHANGED);
        return reader.read(encode(pixels));
    }
};

// Numbers are compared within a tolerance, because a value that went through decimal text need not
// come back as the same float.
void expectReadingAsLibrary(const nlohmann::json& shown, const readout::Reading& read) {
    EXPECT_EQ(shown.at("text"), read.text);
    EXPECT_NEAR(shown.at("confidence").get<double>(), read.confidence, 1e-4);
    // Guards the indexing below. A failed ASSERT returns from this helper only; the calling test
    // goes on.
    ASSERT_EQ(shown.at("corners").size(), 4u);
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(shown.at("corners")[c][0].get<double>(), read.corners[c].x, 0.05);
        EXPECT_NEAR(shown.at("corners")[c][1].get<double>(), read.corners[c].y, 0.05);
    }
}

TEST(LearnedEngine, JsonGivesEveryReadingWithTheLibrarysConfidenceAndCorners) {
    const Rows rows;
    const ProgramRun run =
        readout(rows.withModel({"--all", "--format", "json", rows.sure, rows.panel, rows.blank, rows.notes}));
    // One unreadable file decides the status of the whole run: it outranks the blank image, which
    // alone would give noNumber.
    EXPECT_EQ(run.exitCode, badInput) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    // Records come in the order of the arguments, so the first three are the images and the fourth
    // is notes, which the library is not asked about.
    for (size_t i = 0; i < 3; ++i) {
        const nlohmann::json record = nlohmann::json::parse(lines[i]);
        const ReaderAnswer read = rows.library(record.at("file"));
        ASSERT_EQ(record.at("readings").size(), read.readings.size()) << lines[i];
        for (size_t r = 0; r < read.readings.size(); ++r)
            expectReadingAsLibrary(record.at("readings")[r], read.readings[r]);
        EXPECT_EQ(record.at("code"), read.readings.empty() ? noNumber : allRead);
        // The fields are present even without a reading, as an empty text and nulls; at() would
        // throw if one were left out.
        if (read.readings.empty()) {
            EXPECT_EQ(record.at("text"), "");
            EXPECT_TRUE(record.at("confidence").is_null());
            EXPECT_TRUE(record.at("corners").is_null());
        } else {
            // The fields at the top of a record repeat the best reading, which is the first in the
            // list.
            expectReadingAsLibrary(record, read.readings.front());
        }
    }
    EXPECT_EQ(nlohmann::json::parse(lines[0]).at("text"), "777");
    EXPECT_GE(nlohmann::json::parse(lines[1]).at("readings").size(), 2u) << "the photo as a row and the window in it";
    const nlohmann::json notes = nlohmann::json::parse(lines[3]);
    // With --all an unreadable input still has its readings field, as an empty array beside the
    // error.
    EXPECT_EQ(notes.at("readings"), nlohmann::json::array());
    EXPECT_EQ(notes.at("error"), "not an image: no image format the library reads");
}

TEST(LearnedEngine, TextAndTsvListEveryReadingBestFirst) {
    const Rows rows;
    const ReaderAnswer panel = rows.library(rows.panel);
    ASSERT_GE(panel.readings.size(), 2u);
    const ProgramRun text = readout(rows.withModel({"--all", rows.panel}));
    EXPECT_EQ(text.exitCode, allRead) << text.err;
    char first[64], second[64];
    // Two decimals in brackets after the text, such as 77 (0.95). snprintf cuts at 63 characters,
    // so longer texts would need larger buffers.
    std::snprintf(first, sizeof first, "%s (%.2f)", panel.readings[0].text.c_str(), panel.readings[0].confidence);
    std::snprintf(second, sizeof second, "%s (%.2f)", panel.readings[1].text.c_str(), panel.readings[1].confidence);
    // rfind with position 0 tests only the start of the string, so further readings may follow the
    // first two. A single image is printed without its path.
    EXPECT_EQ(text.out.rfind(std::string(first) + ", " + second, 0), 0u) << text.out;

    const ProgramRun tsv = readout(rows.withModel({"--all", "--format", "tsv", rows.panel, rows.blank}));
    const std::vector<std::string> lines = linesOf(tsv.out);
    // The header, one row for each reading of the panel and one row for the blank image: two
    // readings make four lines.
    ASSERT_EQ(lines.size(), 1 + panel.readings.size() + 1) << tsv.out;
    EXPECT_EQ(lines[0], "file\ttext\tcode\tmilliseconds\tconfidence\tcorners\trank");
    for (size_t r = 0; r < panel.readings.size(); ++r) {
        EXPECT_EQ(lines[1 + r].rfind(rows.panel + "\t" + panel.readings[r].text + "\t0\t", 0), 0u) << lines[1 + r];
        // The rank is the last column and counts from 1, so reading 0 has rank 1.
        EXPECT_EQ(lines[1 + r].substr(lines[1 + r].rfind('\t') + 1), std::to_string(r + 1));
        // Four corners of two coordinates need seven commas between them. The whole line is
        // counted, so the path and the text must hold no comma.
        EXPECT_EQ(std::count(lines[1 + r].begin(), lines[1 + r].end(), ','), 7) << "eight coordinates";
    }
    EXPECT_EQ(lines.back().rfind(rows.blank + "\t\t1\t", 0), 0u) << lines.back();
    EXPECT_EQ(lines.back().substr(lines.back().size() - 3), "\t\t\t") << "no confidence, corners or rank";
}

TEST(LearnedEngine, AnImageWhoseBestReadingIsLessSureThanTheMinimumIsUnread) {
    const Rows rows;
    const ReaderAnswer faint = rows.library(rows.faint), sure = rows.library(rows.sure);
    ASSERT_EQ(faint.readings.size(), 1u);
    const float confidence = faint.readings.front().confidence;
    ASSERT_LT(confidence, sure.readings.front().confidence) << "the faint block makes the reader less sure";
    // Halfway between the two confidences, so the sure row passes and the faint one does not: 0.92
    // and 0.98 would give 0.95. Half the faint confidence, used below, lets both pass.
    const std::string above = std::to_string((confidence + sure.readings.front().confidence) / 2);
    const std::string below = std::to_string(confidence / 2);
    for (const std::string jobs : {"1", "2"}) {
        ProgramRun run = readout(rows.withModel({"--jobs", jobs, "--min-confidence", above, rows.sure, rows.faint}));
        EXPECT_EQ(run.exitCode, noNumber) << run.err;
        EXPECT_EQ(run.out, rows.sure + ": 777\n" + rows.faint + ":\n");
        // The minimum also empties the list that --all prints, so the faint reading does not show
        // up there either.
        run = readout(
            rows.withModel({"--jobs", jobs, "--min-confidence", above, "--format", "json", "--all", rows.faint}));
        const nlohmann::json record = nlohmann::json::parse(run.out);
        EXPECT_EQ(record.at("code"), noNumber);
        EXPECT_EQ(record.at("text"), "");
        EXPECT_EQ(record.at("readings"), nlohmann::json::array());
        run = readout(rows.withModel({"--jobs", jobs, "--min-confidence", below, rows.sure, rows.faint}));
        EXPECT_EQ(run.exitCode, allRead) << run.err;
        EXPECT_EQ(run.out, rows.sure + ": 777\n" + rows.faint + ": " + faint.readings.front().text + "\n");
    }
}

TEST(LearnedEngine, WorkerProcessesGiveTheSameOutputAsOne) {
    const Rows rows;
    std::vector<std::string> images;
    // The second argument runs through 2, 3, 1, 2, 3, 1, 2 as the number of blocks goes from 1 to
    // 7, so the rows differ in more than length.
    for (int blocks = 1; blocks <= 7; ++blocks) {
        images.push_back(
            writeImage(rows.folder + "/" + std::to_string(blocks) + ".png", blockRow(blocks, blocks % 3 + 1)));
    }
    // Put after the first two rows, so that a faint row, a bad file, a photo and a blank image lie
    // among plain rows, eleven inputs in all. Workers that returned results out of turn would
    // change the order of the lines.
    images.insert(images.begin() + 2, {rows.faint, rows.notes, rows.panel, rows.blank});
    std::vector<std::string> arguments = rows.withModel({"--all", "--format", "json"});
    arguments.insert(arguments.end(), images.begin(), images.end());
    const ProgramRun one = readout(arguments);
    arguments.insert(arguments.end(), {"--jobs", "3"});
    const ProgramRun three = readout(arguments);
    EXPECT_EQ(one.exitCode, badInput);
    EXPECT_EQ(three.exitCode, one.exitCode);
    ASSERT_EQ(linesOf(one.out).size(), images.size());
    EXPECT_EQ(withoutTimes(three.out), withoutTimes(one.out));
    EXPECT_EQ(three.err, one.err);
}

TEST(LearnedEngine, ExplainDrawsEveryReadingTheBestInItsOwnColour) {
    const Rows rows;
    const std::string drawings = rows.folder + "/drawings";
    const ProgramRun run = readout(rows.withModel({"--explain", drawings, rows.panel, rows.blank, rows.notes}));
    EXPECT_EQ(run.exitCode, badInput) << run.err;
    EXPECT_EQ(run.err, "readout: " + rows.notes + ": not an image: no image format the library reads\n");
    // A drawing is named after its input with .png added, so blank.png becomes blank.png.png. An
    // image without a reading gets one too, a file that is no image does not.
    EXPECT_TRUE(fs::exists(drawings + "/blank.png.png"));
    EXPECT_FALSE(fs::exists(drawings + "/notes.png.png"));
    const cv::Mat drawing = cv::imread(drawings + "/panel.png.png", cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(drawing.empty());
    EXPECT_EQ(drawing.channels(), 3);
    const cv::Mat panel = cv::imread(rows.panel, cv::IMREAD_GRAYSCALE);
    EXPECT_GT(drawing.cols, panel.cols) << "the panel is drawn larger than it is";
    // Counts the pixels of exactly one colour, as both bounds are the same. This works because PNG
    // is lossless.
    const auto pixelsOf = [&](const cv::Scalar& colour) {
        cv::Mat mask;
        cv::inRange(drawing, colour, colour, mask);
        return cv::countNonZero(mask);
    };
    // OpenCV orders colours blue, green, red, so this is green and the next one orange. Asking for
    // more pixels than the drawing is wide rules out a few stray matches.
    EXPECT_GT(pixelsOf(cv::Scalar(0, 210, 0)), drawing.cols) << "the best reading's polygon and label";
    EXPECT_GT(pixelsOf(cv::Scalar(0, 160, 255)), drawing.cols) << "the other readings' polygons and labels";
}

TEST(LearnedEngine, ExpectAddsTheAccuracyAtCoverageAndTheReliability) {
    const Rows rows;
    const std::string labels = rows.folder + "/labels.tsv";
    // Paths in the labels are relative to the folder of the labels file, so the images are named
    // without a folder.
    std::ofstream(labels) << "path\texpected\tmode\nsure.png\t777\texact\nfaint.png\t7\texact\nblank.png\t1\texact\n";
    const ProgramRun run = readout(rows.withModel({"--expect", labels}));
    EXPECT_EQ(run.exitCode, noNumber) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    const auto header = std::find(lines.begin(), lines.end(), "coverage   images  threshold        exact  digits only");
    ASSERT_NE(header, lines.end()) << run.out;
    // The checks below index as far as header[18], which takes nineteen lines counted from the
    // header itself.
    ASSERT_GE(lines.end() - header, 19) << run.out;
    // All three images are counted and only sure.png is right, which makes 1 of 3, or 33.3%.
    EXPECT_EQ(header[1].rfind("      100%      3     0.0000     1  33.3%", 0), 0u) << header[1];
    // A share of the images is rounded up to whole ones: 80% of 3 is 2.4 and gives 3, and 50% is
    // 1.5 and gives 2.
    EXPECT_EQ(header[4].rfind("       80%      3", 0), 0u) << header[4];
    EXPECT_EQ(header[5].rfind("       50%      2", 0), 0u) << header[5];
    // The blank image has no reading: of the two sure ones, one is right.
    EXPECT_EQ(header[6], "reliability  readings  confidence  right");
    // Ten bins of width 0.1 run from header[7] to header[16]; a bin without readings shows dashes.
    EXPECT_EQ(header[7], "  0.0-0.1         0           -       -");
    EXPECT_EQ(header[16].rfind("  0.9-1.0         2", 0), 0u) << header[16];
    EXPECT_EQ(header[16].substr(header[16].size() - 8), "  0.5000") << header[16];
    // Both readings lie in the last bin, where the confidence is at least 0.9 but half are right,
    // so the gap is between 0.4 and 0.5.
    EXPECT_EQ(header[17].rfind("calibration error 0.4", 0), 0u) << header[17];
    EXPECT_EQ(header[18].rfind("time per image: ", 0), 0u) << header[18];
    const NetworkFiles sevens = writeTemporaryNetwork(constantNetwork(7), "sevens");
    const ProgramRun exact =
        readout({"--engine", "exact", "--prototxt", sevens.prototxt, "--weights", sevens.weights, "--expect", labels});
    EXPECT_EQ(exact.out.find("coverage"), std::string::npos) << "the exact engine measures nothing";
}

TEST(LearnedEngine, SaysWhyTheModelFolderCannotBeReadAndReadsNothing) {
    const Rows rows;
    const std::string glyphs = rows.folder + "/glyphs";
    fs::create_directories(glyphs);
    // A network that loads elsewhere but does not have the file names of a row recogniser, so the
    // folder is refused for what it lacks.
    caffe::writeNetwork(constantNetwork(7), glyphs + "/net.prototxt", glyphs + "/net.caffemodel");
    const std::string wrongShape = writeRowModelFolder(inkColumnNetwork('7', 12));
    const struct {
        std::string folder, says;
    } cases[] = {
        {glyphs, glyphs + ": holds no row recogniser for the learned engine (no row-recogniser.prototxt and "
                          "row-recogniser.caffemodel)\n"},
        {rows.folder + "/none", rows.folder + "/none: no such folder\n"},
        {wrongShape, "cannot open the learned reader: " + wrongShape + "/row-recogniser.caffemodel"},
    };
    for (const auto& c : cases) {
        for (const std::string jobs : {"1", "2"}) {
            const ProgramRun run =
                readout({"--engine", "learned", "--model", c.folder, "--jobs", jobs, rows.sure, rows.sure});
            EXPECT_EQ(run.exitCode, noNetwork) << c.folder;
            EXPECT_EQ(run.out, "");
            // Only the start is compared, because in the last case the message goes on after the
            // file name.
            EXPECT_EQ(run.err.rfind("readout: " + c.says, 0), 0u) << "said: " << run.err << "\nwanted: " << c.says;
        }
    }
}

}  // namespace
}  // namespace readout::testing
