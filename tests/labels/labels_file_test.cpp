// The labels file: its columns, its errors and where its images are.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "labels/labels_file.h"

namespace readout::labels {
namespace {

// Checks how tab-separated label text becomes a list of labels, and how each image path is then
// resolved. Most tests hand text straight to parseLabels; the last goes through loadLabels with a
// real file, which adds the folder and puts the file's path in front of errors. Failures come back
// as false plus a message, and the messages are compared because they are what points a user to
// the faulty line. Expected readings stay text throughout, so leading zeros survive.
TEST(Labels, ReadsColumnsByNameInAnyOrder) {
    LabelsFile file;
    std::string error;
    // Mixes a comment line, CRLF and plain LF endings, a blank line and a shuffled header. A
    // carriage return left on a line would end up in the last column, here expected, and fail the
    // comparison with 10.79.
    ASSERT_TRUE(parseLabels("# readings\r\nmode\tsource\tpath\texpected\r\n\r\nexact\tpumps\ta/1.png\t10.79\r\n"
                            "digits\tmeters\tb.jpg\t0042\n",
                            file, error))
        << error;
    EXPECT_TRUE(file.hasSource);
    ASSERT_EQ(file.labels.size(), 2u);
    EXPECT_EQ(file.labels[0].path, "a/1.png");
    EXPECT_EQ(file.labels[0].expected, "10.79");
    EXPECT_EQ(file.labels[0].mode, LabelMode::exact);
    EXPECT_EQ(file.labels[0].source, "pumps");
    EXPECT_EQ(file.labels[1].mode, LabelMode::digits);
    EXPECT_EQ(file.labels[1].expected, "0042");
}

TEST(Labels, TheSourceColumnIsOptional) {
    LabelsFile file;
    std::string error;
    ASSERT_TRUE(parseLabels("path\texpected\tmode\nx.png\t7\texact\n", file, error)) << error;
    // hasSource tells a file without the column from one whose source cells are empty; the label's
    // own source is an empty string in both.
    EXPECT_FALSE(file.hasSource);
    EXPECT_EQ(file.labels.at(0).source, "");
}

TEST(Labels, WithoutAModeColumnEveryLabelIsExact) {
    LabelsFile file;
    std::string error;
    ASSERT_TRUE(parseLabels("path\texpected\nx.png\t12.5\ny.png\t0042\n", file, error)) << error;
    ASSERT_EQ(file.labels.size(), 2u);
    for (const Label& label : file.labels) EXPECT_EQ(label.mode, LabelMode::exact) << label.path;
    EXPECT_EQ(file.labels[0].expected, "12.5");
}

TEST(Labels, NamesTheLineThatIsWrong) {
    const struct {
        std::string text, error;
    } cases[] = {
        {"mode\tpath\nexact\tx.png\n", "line 1: the first line must name the columns path and expected"},
        {"path\texpected\tmode\nx.png\t7\texactly\n", "line 2: mode is exact, digits or whole-litres, not 'exactly'"},
        {"path\texpected\tmode\nx.png\t17\twhole-litres\ny.png\t17.5\twhole-litres\n",
         "line 3: whole-litres expects a whole number of litres, not '17.5'"},
        {"path\texpected\tmode\nx.png\t\twhole-litres\n",
         "line 2: whole-litres expects a whole number of litres, not ''"},
        {"path\texpected\tmode\nx.png\t 17\twhole-litres\n",
         "line 2: whole-litres expects a whole number of litres, not ' 17'"},
        {"path\texpected\tmode\tsource\nx.png\t7\texact\n", "line 2: has 3 columns, the header 4"},
        {"path\texpected\tmode\n\t7\texact\n", "line 2: has no path"},
        {"path\texpected\tmode\n", "lists no image"},
    };
    for (const auto& c : cases) {
        LabelsFile file;
        std::string error;
        EXPECT_FALSE(parseLabels(c.text, file, error));
        // Looks for the wanted words anywhere in the message, so text around them may change
        // without breaking the test.
        EXPECT_NE(error.find(c.error), std::string::npos) << "said: " << error << "\nwanted: " << c.error;
    }
}

TEST(Labels, WholeLitresTakesAWholeNumberWithLeadingZeros) {
    LabelsFile file;
    std::string error;
    ASSERT_TRUE(parseLabels("path\texpected\tmode\na.png\t17\twhole-litres\nb.png\t0087\twhole-litres\n", file,
                            error))
        << error;
    ASSERT_EQ(file.labels.size(), 2u);
    EXPECT_EQ(file.labels[0].mode, LabelMode::wholeLitres);
    // The zeros are kept as written; the label is not turned into a number.
    EXPECT_EQ(file.labels[1].expected, "0087");
    EXPECT_EQ(modeName(LabelMode::wholeLitres), "whole-litres");
}

TEST(Labels, ImagePathsAreRelativeToTheLabelsFolder) {
    LabelsFile file;
    file.folder = "data/dev";
    EXPECT_EQ(imagePathOf(file, {"a/1.png", "7", LabelMode::exact, ""}), "data/dev/a/1.png");
    // An absolute path is taken as it is, without the folder.
    EXPECT_EQ(imagePathOf(file, {"/abs/1.png", "7", LabelMode::exact, ""}), "/abs/1.png");
    file.folder = "";
    // An empty folder must not put a slash in front, which would turn a relative path into an
    // absolute one.
    EXPECT_EQ(imagePathOf(file, {"a/1.png", "7", LabelMode::exact, ""}), "a/1.png");
}

TEST(Labels, ModeNamesReadBackAsTheirModes) {
    for (const LabelMode mode : {LabelMode::exact, LabelMode::digits, LabelMode::wholeLitres}) {
        LabelsFile file;
        std::string error;
        // Builds the row from modeName itself, so a mode whose printed name the parser does not
        // accept fails here.
        ASSERT_TRUE(parseLabels("path\texpected\tmode\nx.png\t7\t" + modeName(mode) + "\n", file, error)) << error;
        EXPECT_EQ(file.labels.at(0).mode, mode) << modeName(mode);
    }
}

TEST(Labels, LoadingKeepsTheFolderAndNamesTheFileInErrors) {
    const std::string folder = ::testing::TempDir();
    // The process id keeps test processes running at the same time from overwriting each other's
    // file. The folder is joined without a separator because TempDir ends in one.
    const std::string path = folder + "readout-labels-" + std::to_string(::getpid()) + ".tsv";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadLabels opens it.
    std::ofstream(path) << "path\texpected\tmode\na/1.png\t7\tdigits\n";
    LabelsFile file;
    std::string error;
    ASSERT_TRUE(loadLabels(path, file, error)) << error;
    ASSERT_EQ(file.labels.size(), 1u);
    EXPECT_EQ(imagePathOf(file, file.labels[0]), folder + "a/1.png");

    // A missing file and a directory get different messages. Both begin with the path exactly as
    // given, so the directory keeps its trailing slash.
    const struct {
        std::string path, error;
    } cases[] = {
        {folder + "readout-no-such-labels.tsv", folder + "readout-no-such-labels.tsv: no such file"},
        {folder, folder + ": cannot be read: is a directory"},
    };
    for (const auto& c : cases) {
        LabelsFile missing;
        EXPECT_FALSE(loadLabels(c.path, missing, error));
        EXPECT_EQ(error, c.error);
    }
    // Opening the stream again truncates the file, leaving a lone header without the expected
    // column.
    std::ofstream(path) << "path\tmode\n";
    LabelsFile malformed;
    EXPECT_FALSE(loadLabels(path, malformed, error));
    // rfind with position 0 can match only at the start, so this asks for a prefix: path first,
    // then line number.
    EXPECT_EQ(error.rfind(path + ": line 1: ", 0), 0u) << error;
    std::remove(path.c_str());
}

}  // namespace
}  // namespace readout::labels
