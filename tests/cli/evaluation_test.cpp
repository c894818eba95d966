// --expect: the labels file, the comparison modes and the report.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/evaluation.h"
#include "cli/labels.h"

namespace readout::cli {
namespace {

TEST(Labels, ReadsColumnsByNameInAnyOrder) {
    LabelsFile file;
    std::string error;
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
    EXPECT_FALSE(file.hasSource);
    EXPECT_EQ(file.labels.at(0).source, "");
}

TEST(Labels, NamesTheLineThatIsWrong) {
    const struct {
        std::string text, error;
    } cases[] = {
        {"path\texpected\nx.png\t7\n", "line 1: the first line must name the columns path, expected and mode"},
        {"path\texpected\tmode\nx.png\t7\texactly\n", "line 2: mode is exact or digits, not 'exactly'"},
        {"path\texpected\tmode\tsource\nx.png\t7\texact\n", "line 2: has 3 columns, the header 4"},
        {"path\texpected\tmode\n\t7\texact\n", "line 2: has no path"},
        {"path\texpected\tmode\n", "lists no image"},
    };
    for (const auto& c : cases) {
        LabelsFile file;
        std::string error;
        EXPECT_FALSE(parseLabels(c.text, file, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << "said: " << error << "\nwanted: " << c.error;
    }
}

TEST(Labels, ImagePathsAreRelativeToTheLabelsFolder) {
    LabelsFile file;
    file.folder = "data/dev";
    EXPECT_EQ(imagePathOf(file, {"a/1.png", "7", LabelMode::exact, ""}), "data/dev/a/1.png");
    EXPECT_EQ(imagePathOf(file, {"/abs/1.png", "7", LabelMode::exact, ""}), "/abs/1.png");
    file.folder = "";
    EXPECT_EQ(imagePathOf(file, {"a/1.png", "7", LabelMode::exact, ""}), "a/1.png");
}

TEST(Matching, ExactComparesDigitsAndPointDigitsOnlyDigits) {
    const struct {
        std::string answer, expected;
        bool exact, digits;
    } cases[] = {
        {"10.79", "10.79", true, true},   {"1079", "10.79", false, true},  {"107.9", "10.79", false, true},
        {"10.79", "10.790", false, false}, {"", "0", false, false},       {"", "", true, true},
        {"042", "42", false, false},       {"12.5", " 12.5 ", true, true}, {"125", "12.5.", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesLabel(c.answer, c.expected, LabelMode::exact), c.exact) << c.answer << " vs " << c.expected;
        EXPECT_EQ(matchesLabel(c.answer, c.expected, LabelMode::digits), c.digits) << c.answer << " vs " << c.expected;
        EXPECT_EQ(matchesDigits(c.answer, c.expected), c.digits) << c.answer << " vs " << c.expected;
    }
}

TEST(Percentile, InterpolatesBetweenTheSortedValues) {
    const struct {
        std::vector<double> values;
        double fraction, result;
    } cases[] = {
        {{5.0}, 0.5, 5.0},           {{3.0, 1.0}, 0.5, 2.0},        {{4.0, 1.0, 3.0, 2.0}, 0.5, 2.5},
        {{1.0, 2.0, 3.0}, 0.5, 2.0}, {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 0.9, 91.0},
        {{7.0, 1.0}, 1.0, 7.0},      {{7.0, 1.0}, 0.0, 1.0},         {{}, 0.5, 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(percentile(c.values, c.fraction), c.result);
}

TEST(EvaluationReport, ListsMismatchesAndAccuracyPerSourceAndOverall) {
    LabelsFile file;
    file.hasSource = true;
    file.labels = {
        {"p/1.png", "10.79", LabelMode::exact, "pumps"},  {"p/2.png", "5.5", LabelMode::exact, "pumps"},
        {"m/1.png", "0042", LabelMode::digits, "meters"}, {"m/2.png", "7", LabelMode::exact, "meters"},
        {"m/3.png", "8", LabelMode::exact, "meters"},
    };
    const std::vector<Outcome> outcomes = {
        {Status::read, "10.79", 4.0, ""},
        {Status::read, "55", 1.0, ""},
        {Status::read, "00.42", 2.0, ""},
        {Status::noNumber, "", 3.0, ""},
        {Status::badInput, "", 0.0, "no such file"},
    };
    EXPECT_EQ(evaluationReport(file, outcomes),
              "mismatches: 3 of 5\n"
              "  p/2.png: expected 5.5, read 55\n"
              "  m/2.png: expected 7, read nothing\n"
              "  m/3.png: expected 8, not read: no such file\n"
              "accuracy  images        exact  digits only\n"
              "  pumps        2     1  50.0%     2 100.0%\n"
              "  meters       3     1  33.3%     1  33.3%\n"
              "  overall      5     2  40.0%     3  60.0%\n"
              "time per image: median 2.5 ms, 90th percentile 3.7 ms, slowest 4.0 ms (p/1.png)\n");
}

TEST(EvaluationReport, WithoutSourcesGivesTheOverallLineOnly) {
    LabelsFile file;
    file.labels = {{"a.png", "1", LabelMode::exact, ""}};
    const std::string report = evaluationReport(file, {{Status::badInput, "", 0.0, "empty file"}});
    EXPECT_EQ(report,
              "mismatches: 1 of 1\n"
              "  a.png: expected 1, not read: empty file\n"
              "accuracy  images        exact  digits only\n"
              "  overall      1     0   0.0%     0   0.0%\n"
              "time per image: no image was read\n");
}

}  // namespace
}  // namespace readout::cli
