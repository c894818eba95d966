#include "choose_answer.h"

#include <gtest/gtest.h>

namespace readout::scan {
namespace {

std::vector<Attempt> attemptsOf(const std::vector<std::pair<int, std::string>>& read) {
    std::vector<Attempt> attempts;
    for (const auto& [code, answer] : read) {
        Attempt attempt;
        attempt.code = code;
        attempt.answer = answer;
        attempts.push_back(attempt);
    }
    return attempts;
}

TEST(ChooseAnswer, TheBestSupportedAnswerWins) {
    struct Case {
        std::vector<std::pair<int, std::string>> read;
        size_t chosen;
    };
    const Case cases[] = {
        {{{0, "12"}}, 0},
        {{{0, ""}}, 0},
        {{{0, ""}, {0, ""}}, 0},
        {{{0, ""}, {0, "34"}, {0, "56"}}, 1},                 // equal support: the first read
        {{{0, ""}, {0, ""}, {0, "56"}}, 2},
        {{{0, "1"}, {0, "23"}, {0, "45"}, {0, "45"}}, 2},     // the most read
        {{{0, "7"}, {0, "4072"}, {0, "07"}, {0, "40"}}, 1},   // partial reads support the read they are part of
        {{{0, ""}, {0, "4072"}, {0, "407"}, {0, "407"}}, 1},  // 4072 has three supporters, 407 two
        {{{0, ""}, {0, "4072"}, {0, "7"}, {0, "7"}, {0, "7"}}, 2},  // single digits support only themselves
        {{{0, ""}, {0, "4072"}, {0, "40.72"}, {0, "4072"}}, 1},     // the point plays no part in support
        {{{0, ""}, {0, "407"}, {0, "40.72"}, {0, "4072"}}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseAnswer(attemptsOf(c.read)), c.chosen);
}

TEST(ChooseAnswer, AFullReadOfTheImageAsGivenStands) {
    struct Case {
        std::vector<std::pair<int, std::string>> read;
        size_t chosen;
    };
    const Case cases[] = {
        {{{0, "49813"}, {0, "0813"}, {0, "0813"}, {0, "0813"}}, 0},     // more digits: it stands
        {{{0, "4981"}, {0, "0813"}}, 0},                                // as many, neither confirmed
        {{{0, "4981"}, {0, "4981"}, {0, "0813"}, {0, "0813"}, {0, "0813"}}, 0},  // as many, confirmed
        {{{0, "1111"}, {0, "4961"}, {0, "4961"}}, 1},                   // as many, only the best confirmed
        {{{0, "1111"}, {0, "496"}, {0, "4961"}}, 0},                    // supported is not confirmed
        {{{0, "81"}, {0, "49813"}, {0, "49813"}}, 1},                   // a part read: the variants complete it
        {{{0, "5"}, {0, "12"}, {0, "34"}}, 0},                          // read first, it wins the tie
        {{{0, "5"}, {0, "12"}, {0, "12"}}, 1},
        {{{0, "6.3"}, {0, "63"}, {0, "63"}}, 0},                        // 6.3 has as many digits as 63
    };
    for (const Case& c : cases) EXPECT_EQ(chooseAnswer(attemptsOf(c.read)), c.chosen);
}

TEST(ChooseAnswer, TheSameDigitsReadWithAPointTwiceRestoreThePoint) {
    struct Case {
        std::vector<std::pair<int, std::string>> read;
        size_t chosen;
    };
    const Case cases[] = {
        {{{0, "14033"}, {0, "14.033"}, {0, "14.033"}}, 1},                 // the image as given lost its point
        {{{0, "14033"}, {0, "14.033"}, {0, "1403"}}, 0},                   // read once: may be a speck
        {{{0, "14033"}, {0, "1.4033"}, {0, "14.033"}, {0, "14.033"}}, 2},  // the point read most often
        {{{0, "14033"}, {0, "1.4033"}, {0, "1.4033"}, {0, "14.033"}, {0, "14.033"}}, 1},  // first among equals
        {{{0, "14033"}, {0, "1.403"}, {0, "1.403"}}, 0},                   // other digits: no
        {{{0, "1.4033"}, {0, "14.033"}, {0, "14.033"}}, 0},                // the winner has a point already
        {{{0, ""}, {0, "4072"}, {0, "40.72"}, {0, "40.72"}}, 2},
        {{{0, "14033"}, {-3, "14.033"}, {-3, "14.033"}}, 0},               // only answers read with code zero
    };
    for (const Case& c : cases) EXPECT_EQ(chooseAnswer(attemptsOf(c.read)), c.chosen);
}

TEST(ChooseAnswer, OnlyAnswersReadWithCodeZeroCount) {
    EXPECT_EQ(chooseAnswer(attemptsOf({{0, ""}, {-3, "34"}, {-3, "34"}, {0, "56"}})), 3u);
    EXPECT_EQ(chooseAnswer(attemptsOf({{-4, ""}, {0, "34"}})), 1u);
    EXPECT_EQ(chooseAnswer({}), 0u);
}

TEST(DigitsOf, DropsThePoints) {
    EXPECT_EQ(digitsOf("12.5"), "125");
    EXPECT_EQ(digitsOf("."), "");
    EXPECT_EQ(digitsOf("007"), "007");
}

}  // namespace
}  // namespace readout::scan
