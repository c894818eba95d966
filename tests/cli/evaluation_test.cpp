// --expect: the report of an evaluation.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/evaluation.h"
#include "cli/reliability.h"
#include "labels/labels_file.h"

namespace readout::cli {
namespace {

using labels::LabelMode;
using labels::LabelsFile;

// Pins the text of the accuracy, coverage and calibration reports, mostly character for character,
// along with the percentile they quote for times. Each report takes a labels file and a vector of
// outcomes matched by position, so entry i of one has to describe the same image as entry i of the
// other. Small hand-made sets cover how a label's mode decides what counts as right and how images
// that gave no number are counted. One larger set with confidences feeds both the coverage and the
// refusal checks. Its expected figures depend on one another, so changing a single confidence or
// reading means working out several tables again.
TEST(Percentile, InterpolatesBetweenTheSortedValues) {
    // The values are given unsorted in places, so the function has to sort before it interpolates.
    // With ten values and 0.9 the position is 0.9 x 9 = 8.1, a tenth of the way from 90 to 100,
    // which gives 91. An empty list gives 0.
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
    // Turns on the rows per source. They follow the order in which the sources first appear in the
    // labels, pumps before meters, not the alphabet.
    file.hasSource = true;
    file.labels = {
        {"p/1.png", "10.79", LabelMode::exact, "pumps"},  {"p/2.png", "5.5", LabelMode::exact, "pumps"},
        {"m/1.png", "0042", LabelMode::digits, "meters"}, {"m/2.png", "7", LabelMode::exact, "meters"},
        {"m/3.png", "8", LabelMode::exact, "meters"},
    };
    // The label 0042 is in digits mode, so 00.42 is right in the exact column too, while 55 for
    // 5.5 is right by digits only. An image read without a number still counts towards the times
    // and one that could not be opened does not: the times are 1, 2, 3 and 4 ms, so the median is
    // 2.5 and the 90th percentile lies at position 0.9 x 3 = 2.7, which is 3.7.
    const std::vector<host::Outcome> outcomes = {
        {host::Status::read, "10.79", 4.0, ""},
        {host::Status::read, "55", 1.0, ""},
        {host::Status::read, "00.42", 2.0, ""},
        {host::Status::noNumber, "", 3.0, ""},
        {host::Status::badInput, "", 0.0, "no such file"},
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
    // hasSource keeps its default here, so no row per source appears. The only image is not read,
    // which leaves no time to summarise, and the last line has to say so instead of giving figures
    // of zero.
    file.labels = {{"a.png", "1", LabelMode::exact, ""}};
    const std::string report = evaluationReport(file, {{host::Status::badInput, "", 0.0, "empty file"}});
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
    // Runs parallel to outcomes: the label at an index belongs to the outcome at the same index.
    LabelsFile file;
    std::vector<host::Outcome> outcomes;
};

// Builds the ten images afresh for each caller. The order of the table matters, because the names
// come from the index: 6.png is the image labelled 7, which the refusal check looks for by name.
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
        host::Outcome outcome{host::Status::read, images[i].read, 1.0, ""};
        // The second reading, 77 at 0.25, must not be counted by the tables. If it were, the
        // 0.2-0.3 row of the reliability table would not be empty.
        outcome.readings = {{images[i].read, true, images[i].confidence, {}}, {"77", true, 0.25f, {}}};
        set.outcomes.push_back(outcome);
    }
    // The tenth image has no reading and so no confidence. It still belongs to the total, which is
    // why full coverage is 10 images at threshold 0.
    set.file.labels.push_back({"gone.png", "10", LabelMode::exact, ""});
    set.outcomes.push_back({host::Status::badInput, "", 0.0, "no such file"});
    return set;
}

TEST(EvaluationReport, GivesTheAccuracyAtCoverageForMeasuredReadings) {
    const MeasuredSet set = measuredSet();
    // A threshold takes in every image of equal confidence. For 80% the eighth image has
    // confidence 0.375, and the ninth ties with it, so 9 images are covered and the row equals the
    // one for 90%. For 50% the fifth image sets the threshold at 0.75, with four exact matches and
    // 12.5 for 1.25 as the fifth by digits.
    const std::string coverage =
        "coverage   images  threshold        exact  digits only\n"
        "      100%     10     0.0000     6  60.0%     7  70.0%\n"
        "       95%     10     0.0000     6  60.0%     7  70.0%\n"
        "       90%      9     0.3750     6  66.7%     7  77.8%\n"
        "       80%      9     0.3750     6  66.7%     7  77.8%\n"
        "       50%      5     0.7500     4  80.0%     5 100.0%\n";
    // The image not read is left out: 9 readings, (3 x |0.9635 - 0.6667| + 0.125 + 0.25 + 0.625 + 0.5 + 2 x 0.125) / 9.
    const std::string reliability =
        "reliability  readings  confidence  right\n"
        "  0.0-0.1         0           -       -\n"
        "  0.1-0.2         0           -       -\n"
        "  0.2-0.3         0           -       -\n"
        "  0.3-0.4         2      0.3750  0.5000\n"
        "  0.4-0.5         0           -       -\n"
        "  0.5-0.6         1      0.5000  1.0000\n"
        "  0.6-0.7         1      0.6250  0.0000\n"
        "  0.7-0.8         1      0.7500  1.0000\n"
        "  0.8-0.9         1      0.8750  1.0000\n"
        "  0.9-1.0         3      0.9635  0.6667\n"
        "calibration error 0.2934\n";
    // The third argument holds the minimum confidence and the switch for the measured tables. A
    // minimum of 0 refuses nothing.
    const std::string report = evaluationReport(set.file, set.outcomes, {0.0f, true});
    // Searching for the joined text also fixes the order of the sections and that nothing stands
    // between them.
    EXPECT_NE(report.find("  overall     10     6  60.0%     7  70.0%\n" + coverage + reliability + "time per image: "),
              std::string::npos)
        << report;
    // With the default options the coverage table is left out, even though the readings carry
    // confidences.
    EXPECT_EQ(evaluationReport(set.file, set.outcomes).find("coverage"), std::string::npos);
}

TEST(EvaluationReport, CountsTheRefusedReadingsAsUnreadAndTheCoverageFromAllReadings) {
    const MeasuredSet set = measuredSet();
    // A minimum of 0.6 refuses the images at 0.5, 0.375 and 0.375. Two of those were right, so the
    // exact count falls from 6 to 4 and the digits count from 7 to 5, still out of 10 images.
    const std::string refused = evaluationReport(set.file, set.outcomes, {0.6f, true});
    EXPECT_NE(refused.find("  6.png: expected 7, read nothing\n"), std::string::npos) << refused;
    EXPECT_NE(refused.find("  overall     10     4  40.0%     5  50.0%\n"), std::string::npos) << refused;
    // The coverage and reliability rows are the same as without a minimum: they are worked out
    // before refusal, so they can still show what another threshold would give.
    EXPECT_NE(refused.find("       90%      9     0.3750     6  66.7%     7  77.8%\n"), std::string::npos) << refused;
    EXPECT_NE(refused.find("  0.3-0.4         2      0.3750  0.5000\n"), std::string::npos) << refused;
}

// Each tenth holds readings whose mean confidence and share right are chosen; the rest are left out of the table.
TEST(ReliabilityReport, BinsTheMeasuredReadingsByTenthsOfConfidence) {
    // The bin edges are the delicate part. A confidence of 1.0 belongs to the last tenth, not to
    // an eleventh, and 0.7f is about 0.69999999, so multiplying it by ten in double precision and
    // truncating would put it in the 0.6-0.7 row.
    const struct {
        std::string expected;
        LabelMode mode;
        host::Status status;
        std::string read;
        bool measured;
        float confidence;
    } images[] = {
        // 0.9-1.0: 1 right as whole litres, 0.90625 wrong as whole litres (no decimals).
        {"17", LabelMode::wholeLitres, host::Status::read, "17.74", true, 1.0f},
        {"87", LabelMode::wholeLitres, host::Status::read, "87", true, 0.90625f},
        // 0.7-0.8: 0.7 (a float a little below it) right as digits, 0.75 wrong as exact.
        {"0042", LabelMode::digits, host::Status::read, "00.42", true, 0.7f},
        {"5.5", LabelMode::exact, host::Status::read, "55", true, 0.75f},
        // 0.1-0.2 and 0.0-0.1: each at the tenth's low end, right and wrong.
        {"3", LabelMode::exact, host::Status::read, "3", true, 0.1f},
        {"4", LabelMode::exact, host::Status::read, "9", true, 0.0f},
        // Left out: a reading without confidence, no reading, an image not read.
        {"8", LabelMode::exact, host::Status::read, "8", false, 0.0f},
        {"6", LabelMode::exact, host::Status::noNumber, "", true, 0.0f},
        {"2", LabelMode::exact, host::Status::badInput, "", true, 0.0f},
    };
    LabelsFile file;
    std::vector<host::Outcome> outcomes;
    for (const auto& image : images) {
        file.labels.push_back({image.expected + ".png", image.expected, image.mode, ""});
        host::Outcome outcome{image.status, image.read, 1.0, ""};
        // An empty text stands for no reading at all, so those outcomes keep an empty list
        // whatever their measured flag says.
        if (!image.read.empty()) outcome.readings = {{image.read, image.measured, image.confidence, {}}};
        outcomes.push_back(outcome);
    }
    // (2 x |0.953125 - 0.5| + 2 x |0.725 - 0.5| + |0.1 - 1| + |0 - 0|) / 6.
    EXPECT_EQ(reliabilityReport(file, outcomes),
              "reliability  readings  confidence  right\n"
              "  0.0-0.1         1      0.0000  0.0000\n"
              "  0.1-0.2         1      0.1000  1.0000\n"
              "  0.2-0.3         0           -       -\n"
              "  0.3-0.4         0           -       -\n"
              "  0.4-0.5         0           -       -\n"
              "  0.5-0.6         0           -       -\n"
              "  0.6-0.7         0           -       -\n"
              "  0.7-0.8         2      0.7250  0.5000\n"
              "  0.8-0.9         0           -       -\n"
              "  0.9-1.0         2      0.9531  0.5000\n"
              "calibration error 0.3760\n");

    // Without a measured reading the table is empty and no error can be given.
    LabelsFile leftOut;
    // The first six images are the ones that count. Labels and outcomes are both cut at 6 so that
    // they stay paired; a change to the number of counted images above has to be made in both
    // places.
    leftOut.labels.assign(file.labels.begin() + 6, file.labels.end());
    const std::string unmeasured = reliabilityReport(leftOut, {outcomes.begin() + 6, outcomes.end()});
    EXPECT_NE(unmeasured.find("  0.9-1.0         0           -       -\ncalibration error -\n"), std::string::npos)
        << unmeasured;
}

TEST(EvaluationReport, CountsAWholeLitresLabelByItsMatchInBothColumns) {
    LabelsFile file;
    // A whole-litres label accepts the decimals cut off or rounded: 17.74 matches 17 by cutting
    // and 86.52 matches 87 by rounding. 1774 has no decimals and does not match, although its
    // digits begin with 17.
    file.labels = {{"a.png", "17", LabelMode::wholeLitres, ""},
                   {"b.png", "87", LabelMode::wholeLitres, ""},
                   {"c.png", "17", LabelMode::wholeLitres, ""}};
    const std::vector<host::Outcome> outcomes = {
        {host::Status::read, "17.74", 1.0, ""}, {host::Status::read, "86.52", 1.0, ""}, {host::Status::read, "1774", 1.0, ""}};
    const std::string report = evaluationReport(file, outcomes);
    // Running the text on into the accuracy heading shows that c.png is the only mismatch listed.
    // The mode is named beside the expected value because 17 alone would not explain the verdict.
    EXPECT_NE(report.find("mismatches: 1 of 3\n  c.png: expected 17 (whole-litres), read 1774\naccuracy"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  overall      3     2  66.7%     2  66.7%\n"), std::string::npos) << report;
}

}  // namespace
}  // namespace readout::cli
