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

// Ten images, most confident first (the confidences are exact in binary): right, right digits only, right, right,
// right, wrong, right, right and wrong of equal confidence, not read.
struct MeasuredSet {
    LabelsFile file;
    std::vector<Outcome> outcomes;
};

MeasuredSet measuredSet() {
    const struct {
        std::string expected, read;
        float confidence;
    } images[] = {
        {"1", "1", 0.984375f}, {"1.25", "12.5", 0.96875f}, {"3", "3", 0.9375f}, {"4", "4", 0.875f},
        {"5", "5", 0.75f},     {"6", "8", 0.625f},         {"7", "7", 0.5f},    {"8", "8", 0.375f},
        {"9", "0", 0.375f},
    };
    MeasuredSet set;
    for (size_t i = 0; i < std::size(images); ++i) {
        set.file.labels.push_back({std::to_string(i) + ".png", images[i].expected, LabelMode::exact, ""});
        Outcome outcome{Status::read, images[i].read, 1.0, ""};
        outcome.readings = {{images[i].read, true, images[i].confidence, {}}, {"77", true, 0.25f, {}}};
        set.outcomes.push_back(outcome);
    }
    set.file.labels.push_back({"gone.png", "10", LabelMode::exact, ""});
    set.outcomes.push_back({Status::badInput, "", 0.0, "no such file"});
    return set;
}

TEST(EvaluationReport, GivesTheAccuracyAtCoverageForMeasuredReadings) {
    const MeasuredSet set = measuredSet();
    const std::string coverage =
        "coverage   images  threshold        exact  digits only\n"
        "      100%     10     0.0000     6  60.0%     7  70.0%\n"
        "       95%     10     0.0000     6  60.0%     7  70.0%\n"
        "       90%      9     0.3750     6  66.7%     7  77.8%\n"
        "       80%      9     0.3750     6  66.7%     7  77.8%\n";
    const std::string report = evaluationReport(set.file, set.outcomes, {0.0f, true});
    EXPECT_NE(report.find("  overall     10     6  60.0%     7  70.0%\n" + coverage + "time per image: "),
              std::string::npos)
        << report;
    EXPECT_EQ(evaluationReport(set.file, set.outcomes).find("coverage"), std::string::npos);
}

TEST(EvaluationReport, CountsTheRefusedReadingsAsUnreadAndTheCoverageFromAllReadings) {
    const MeasuredSet set = measuredSet();
    const std::string refused = evaluationReport(set.file, set.outcomes, {0.6f, true});
    EXPECT_NE(refused.find("  6.png: expected 7, read nothing\n"), std::string::npos) << refused;
    EXPECT_NE(refused.find("  overall     10     4  40.0%     5  50.0%\n"), std::string::npos) << refused;
    EXPECT_NE(refused.find("       90%      9     0.3750     6  66.7%     7  77.8%\n"), std::string::npos) << refused;
}

TEST(EvaluationReport, CountsAWholeLitresLabelByItsMatchInBothColumns) {
    LabelsFile file;
    file.labels = {{"a.png", "17", LabelMode::wholeLitres, ""},
                   {"b.png", "87", LabelMode::wholeLitres, ""},
                   {"c.png", "17", LabelMode::wholeLitres, ""}};
    const std::vector<Outcome> outcomes = {
        {Status::read, "17.74", 1.0, ""}, {Status::read, "86.52", 1.0, ""}, {Status::read, "1774", 1.0, ""}};
    const std::string report = evaluationReport(file, outcomes);
    EXPECT_NE(report.find("mismatches: 1 of 3\n  c.png: expected 17 (whole-litres), read 1774\naccuracy"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  overall      3     2  66.7%     2  66.7%\n"), std::string::npos) << report;
}

}  // namespace
}  // namespace readout::cli
