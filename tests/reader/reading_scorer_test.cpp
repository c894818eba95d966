// The reading scorer: its file read back as written and refused when it is not one, and its confidence given to
// every reading of an image in place of the hand-set rules.
#include "reading_scorer.h"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "image_row.h"
#include "learned_models.h"
#include "read_image.h"
#include "support/row_networks.h"

namespace readout::reader {
namespace {

// Every weight but one is zero, so a test can work out by hand what the scorer gives: the bias
// plus that weight times one feature. The feature must be an index into readingFeatureNames.
ReadingScorer scorerWith(float bias, size_t feature, float weight) {
    ReadingScorer scorer;
    scorer.weights.assign(readingFeatureNames.size(), 0.0f);
    scorer.weights[feature] = weight;
    scorer.bias = bias;
    return scorer;
}

TEST(ReadingScorer, ReadsBackAsWrittenAndAFolderWithoutOneHasNone) {
    const std::string folder = testing::writeRowModelFolder(testing::inkColumnNetwork('7'));
    // Starts with weights on purpose: loading from a folder without a scorer file must succeed and
    // also clear what the caller's scorer held.
    ReadingScorer none = scorerWith(1, 0, 1);
    std::string error;
    ASSERT_TRUE(loadReadingScorer(folder, none, error)) << error;
    EXPECT_TRUE(none.weights.empty());

    // A third has no short decimal form, so the exact comparisons below hold only if the text
    // carries enough digits to restore the same float.
    const ReadingScorer written = scorerWith(-1.25f, 7, 0.3333333f);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(folder + "/" + scorerFileName) << scorerText(written);
    ReadingScorer read;
    ASSERT_TRUE(loadReadingScorer(folder, read, error)) << error;
    EXPECT_EQ(read.bias, written.bias);
    EXPECT_EQ(read.weights, written.weights);
}

TEST(ReadingScorer, RefusesAFileThatIsNotAScorerOfTheseFeatures) {
    const std::string text = scorerText(scorerWith(0.5f, 1, 2.0f));
    const std::string secondFeature = std::string(readingFeatureNames[1]) + "\t2\n";
    const struct {
        const char* what;
        std::string text;
        // What the error must say right after the file's name, starting with the line at fault.
        const char* message;
    } cases[] = {
        {"a weight that is no number", std::string(text).replace(text.find(secondFeature), secondFeature.size(),
                                                                 std::string(readingFeatureNames[1]) + "\tmany\n"),
         "line 4: the weight of recogniser is not a finite number"},
        {"a feature missing", text.substr(0, text.rfind(readingFeatureNames.back())), "line 18: expected"},
        {"features out of order", std::string(text).replace(text.find(readingFeatureNames[0]), 5, "rulez"),
         "line 3: expected 'rules'"},
        {"an infinite weight", std::string(text).replace(text.find("bias\t0.5"), 8, "bias\tinf"), "line 2"},
    };
    for (const auto& c : cases) {
        const std::string folder = testing::writeRowModelFolder(testing::inkColumnNetwork('7'));
        std::ofstream(folder + "/" + scorerFileName) << c.text;
        ReadingScorer scorer;
        std::string error;
        EXPECT_FALSE(loadReadingScorer(folder, scorer, error)) << c.what;
        EXPECT_NE(error.find(std::string(scorerFileName) + " " + c.message), std::string::npos) << c.what << ": " << error;
        // A folder whose scorer is refused must not load as models either, even though its row
        // network is the one the other tests load.
        LearnedModels models;
        EXPECT_FALSE(loadLearnedModels(folder, models, error)) << c.what << ": the folder is refused whole";
    }
}

// A scorer that weighs the digits alone: a longer reading is surer, whatever the recogniser says.
TEST(ReadImage, AScorerGivesEachReadingItsConfidence) {
    LearnedModels models;
    std::string error;
    ASSERT_TRUE(loadLearnedModels(testing::writeRowModelFolder(testing::inkColumnNetwork('7')), models, error)) << error;
    // The second source ignores the image it is given and offers a row of six blocks, so one call
    // yields a short and a long reading to rank.
    const std::vector<RowSource> sources = {imageAsRow, [](const cv::Mat&) { return imageAsRow(testing::blockRow(6)); }};
    const cv::Mat square = testing::blockRow(3, 1);
    const size_t digits = 8;
    // Pins the index to its name, so that a reordered feature list stops the test here instead of
    // weighing something else.
    ASSERT_STREQ(readingFeatureNames[digits], "digits");
    // The feature is the digit count over 8, so the sum is the count less 2: six digits give 4 and
    // a confidence of about 0.982, three give 1 and about 0.731. The longer reading therefore
    // comes first.
    const ReadingScorer scorer = scorerWith(-2.0f, digits, 8.0f);

    const std::vector<Reading> byRules = readImage(square, models.recogniser, sources);
    const std::vector<Reading> byScorer = readImage(square, models.recogniser, sources, nullptr, cv::Mat(), &scorer);
    ASSERT_EQ(byScorer.size(), 2u);
    EXPECT_EQ(byScorer[0].text, "777777");
    EXPECT_NEAR(byScorer[0].confidence, 1.0 / (1.0 + std::exp(-(-2.0 + 8.0 * 6 / 8))), 1e-5);
    EXPECT_EQ(byScorer[1].text, "777");
    EXPECT_NEAR(byScorer[1].confidence, 1.0 / (1.0 + std::exp(-(-2.0 + 8.0 * 3 / 8))), 1e-5);
    ASSERT_EQ(byRules.size(), 2u);
    EXPECT_GT(byRules[1].confidence, 0.5f) << "the rules' confidence is the recogniser's, not the scorer's";
}

// Readings 0 and 2 agree on the same row, reading 1 is that row without its first digit, and
// reading 3 is another number lower down at half the height.
TEST(ReadingFeatures, DescribeEachReadingAmongTheOthers) {
    // Each box is 100 px wide, half of the 200 px image, which is the width share expected below.
    auto at = [](const std::string& text, float confidence, float y, float height, size_t source) {
        RowReading r;
        r.reading.text = text;
        r.reading.confidence = confidence;
        r.reading.leastCharacter = 0.5f;
        r.reading.corners = {cv::Point2f(10, y), {110, y}, {110, y + height}, {10, y + height}};
        r.textHeight = height;
        r.source = source;
        r.readConfidence = confidence;
        return r;
    };
    const std::vector<RowReading> readings = {at("0123", 0.9f, 10, 40, 1), at("123", 0.8f, 10, 40, 2),
                                              at("0123", 0.7f, 12, 40, 2), at("4.5", 0.6f, 100, 20, 1)};
    // The last argument gives the source numbers that count as found rows and window rows: source
    // 1 sets the first feature, source 2 the second.
    const std::vector<ReadingFeatures> f = readingFeatures(readings, {200, 200}, {1, 2});
    ASSERT_EQ(f.size(), 4u);
    const auto feature = [&](size_t reading, const std::string& name) {
        for (size_t i = 0; i < readingFeatureNames.size(); ++i)
            if (name == readingFeatureNames[i]) return f[reading][i];
        // Without this failure a misspelt name would return zero and pass wherever zero is
        // expected.
        ADD_FAILURE() << name;
        return 0.0f;
    };
    // The logarithm of how many readings have this text, itself included: two for "0123", and one
    // for "123", which gives zero.
    EXPECT_NEAR(feature(0, "agreeing"), std::log(2.0f), 1e-6);
    EXPECT_EQ(feature(1, "agreeing"), 0.0f);
    EXPECT_EQ(feature(1, "fragment"), 1.0f);
    EXPECT_EQ(feature(0, "fragment"), 0.0f);
    EXPECT_NEAR(feature(3, "height-share"), 0.5f, 1e-6);
    EXPECT_EQ(feature(3, "point"), 1.0f);
    EXPECT_EQ(feature(0, "leading-zero"), 1.0f);
    EXPECT_EQ(feature(0, "found-row"), 1.0f);
    EXPECT_EQ(feature(1, "window-row"), 1.0f);
    // Two digits in "4.5" against four in the longest reading; the point is not counted.
    EXPECT_NEAR(feature(3, "longest-share"), 0.5f, 1e-6);
    EXPECT_NEAR(feature(0, "width-share"), 0.5f, 1e-6);
    EXPECT_NEAR(feature(0, "least-character"), 0.0f, 1e-6);
    // Reading 2 was read at 0.7 against 0.9 for reading 0, so the small slack is there to let the
    // two come out equal.
    EXPECT_GT(feature(0, "rules"), feature(2, "rules") - 1e-6f) << "agreeing readings share the rules' confidence";
}

}  // namespace
}  // namespace readout::reader
