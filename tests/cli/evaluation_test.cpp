// --expect: the report of an evaluation.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/evaluation.h"
#include "labels/labels_file.h"

namespace readout::cli {
namespace {

using labels::LabelMode;
using labels::LabelsFile;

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
