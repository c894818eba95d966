#include "ctc_decode.h"

#include <cmath>

#include <gtest/gtest.h>

#include "row_alphabet.h"

namespace readout::reader {
namespace {

// Scores whose column c gives `probability` to the class of symbols[c] (' ' for blank), the rest shared evenly;
// ',' is a blank column whose point just reaches pointFloor, ';' one whose point falls just short of it.
cv::Mat scoresOf(const std::string& symbols, float probability = 0.9f) {
    cv::Mat scores(rowClassCount, static_cast<int>(symbols.size()), CV_32F,
                   cv::Scalar((1.0f - probability) / (rowClassCount - 1)));
    for (int c = 0; c < scores.cols; ++c) {
        const char s = symbols[static_cast<size_t>(c)];
        if (s == ',' || s == ';') {
            scores.col(c).setTo(0.0f);
            scores.at<float>(classOfSymbol('.'), c) = s == ',' ? pointFloor : pointFloor - 0.01f;
            scores.at<float>(blankClass, c) = 1.0f - scores.at<float>(classOfSymbol('.'), c);
            continue;
        }
        scores.at<float>(s == ' ' ? blankClass : classOfSymbol(s), c) = probability;
    }
    return scores;
}

struct DecodeCase {
    std::string columns;
    std::string decoded;  // greedy CTC
    std::string number;   // one point, a leading minus only
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsColumnsAsCtcThenAsANumber) {
    const std::vector<DecodedChar> chars = decodeGreedy(scoresOf(GetParam().columns));
    EXPECT_EQ(textOf(chars), GetParam().decoded);
    EXPECT_EQ(textOf(numberOf(chars)), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Rows, DecodeTest,
                         ::testing::Values(DecodeCase{"", "", ""}, DecodeCase{"    ", "", ""},
                                           DecodeCase{"11 1", "11", "11"},         // a blank parts repeats
                                           DecodeCase{"1111", "1", "1"},           // repeats merge
                                           DecodeCase{" 4  7 . 2 ", "47.2", "47.2"},
                                           DecodeCase{"1 . 2 . 3", "1.2.3", "12.3"},  // the last point stays
                                           DecodeCase{"- 1 2", "-12", "-12"},
                                           DecodeCase{"1 - 2", "1-2", "12"},         // a minus inside drops
                                           DecodeCase{"- - 5", "--5", "-5"},
                                           DecodeCase{"- .", "-.", "."},
                                           // a faint point inside the row reads, one short of the floor does not,
                                           // nor one before the first character or after the last
                                           DecodeCase{"4 , 5", "4.5", "4.5"}, DecodeCase{"4 ; 5", "45", "45"},
                                           DecodeCase{", 4 5", "45", "45"}, DecodeCase{"4 5 ,", "45", "45"},
                                           DecodeCase{"4 .,5", "4.5", "4.5"}, DecodeCase{"4 5 .", "45.", "45."},
                                           DecodeCase{"4 5 ,.", "45.", "45."},  // faint, then read outright
                                           DecodeCase{"1 , 2 . 3", "1.2.3", "12.3"}));

TEST(DecodeGreedy, GivesEachCharacterItsBestColumnAndItsSpan) {
    cv::Mat scores = scoresOf(" 33 8");
    scores.at<float>(classOfSymbol('3'), 2) = 0.95f;
    const std::vector<DecodedChar> chars = decodeGreedy(scores);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_FLOAT_EQ(chars[0].probability, 0.95f);
    EXPECT_EQ(chars[0].firstColumn, 1);
    EXPECT_EQ(chars[0].lastColumn, 2);
    EXPECT_EQ(chars[1].firstColumn, 4);
    EXPECT_NEAR(confidenceOf(chars, 0.0f), std::cbrt(0.95f * 0.9f), 1e-6);
    EXPECT_NEAR(confidenceOf(chars, 0.5f), std::cbrt(0.95f * 0.9f * 0.5f), 1e-6) << "a likely miss counts";
    const std::vector<DecodedChar> longer(6, chars[0]);
    EXPECT_NEAR(confidenceOf(longer, 0.05f), 0.95f, 1e-6) << "as sure as its characters, whatever its length";
    EXPECT_FLOAT_EQ(confidenceOf({}, 0.0f), 1.0f);
}

struct MissedCase {
    std::string columns;
    int column;         // a blank column given
    char symbol;        // this much of
    float probability;  // this
    float missed;       // what the number then missed, at most
};

class MissedChanceTest : public ::testing::TestWithParam<MissedCase> {};

TEST_P(MissedChanceTest, CountsWhatBlankColumnsHalfShow) {
    cv::Mat scores = scoresOf(GetParam().columns);
    scores.at<float>(classOfSymbol(GetParam().symbol), GetParam().column) = GetParam().probability;
    const std::vector<DecodedChar> number = numberOf(decodeGreedy(scores));
    EXPECT_NEAR(missedChance(scores, number), GetParam().missed, 1e-6) << textOf(number);
}

const float evenShare = 0.1f / (rowClassCount - 1);  // what scoresOf leaves every other class

INSTANTIATE_TEST_SUITE_P(
    Columns, MissedChanceTest,
    ::testing::Values(MissedCase{" 1  2 ", 2, '7', 0.4f, 0.4f},        // a digit half seen between two
                      MissedCase{" 1 2   ", 5, '8', 0.3f, 0.3f},       // a small last digit
                      MissedCase{"   1 2", 0, '0', 0.45f, 0.45f},      // a faint leading zero
                      MissedCase{" 1  2 ", 2, '1', 0.4f, evenShare},   // the 1's strokes beside it
                      MissedCase{" 1  2 ", 3, '2', 0.4f, evenShare},   // and the 2's
                      MissedCase{" 1  2 ", 2, '.', 0.1f, 0.1f},        // a point too faint to read
                      MissedCase{" 1 . 2  ", 6, '.', 0.12f, evenShare}, // the number has its point
                      MissedCase{" 1  2 ", 0, '-', 0.4f, evenShare})); // a minus is never a digit missed

TEST(MissedChance, RefusesScoresOfAnotherAlphabet) {
    EXPECT_THROW(missedChance(cv::Mat(rowClassCount - 1, 4, CV_32F, cv::Scalar(0.1)), {}), cv::Exception);
}

TEST(DecodeGreedy, RefusesScoresOfAnotherAlphabet) {
    EXPECT_THROW(decodeGreedy(cv::Mat(rowClassCount - 1, 4, CV_32F, cv::Scalar(0.1))), cv::Exception);
}

}  // namespace
}  // namespace readout::reader
