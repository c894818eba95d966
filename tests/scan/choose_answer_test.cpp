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

TEST(ChooseAnswer, TheMostReadAnswerWinsAndTiesGoToTheFirstRead) {
    struct Case {
        std::vector<std::pair<int, std::string>> read;
        size_t chosen;
    };
    const Case cases[] = {
        {{{0, "12"}}, 0},
        {{{0, ""}}, 0},
        {{{0, ""}, {0, ""}}, 0},
        {{{0, "12"}, {0, "34"}, {0, "34"}}, 1},
        {{{0, "12"}, {0, "34"}, {0, "12"}}, 0},
        {{{0, "12"}, {0, "34"}}, 0},
        {{{0, ""}, {0, "34"}, {0, "56"}}, 1},
        {{{0, ""}, {0, ""}, {0, "56"}}, 2},
        {{{0, "7"}, {0, ""}, {0, ""}, {0, ""}}, 0},
        {{{0, "1"}, {0, "23"}, {0, "45"}, {0, "45"}, {0, "23"}}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseAnswer(attemptsOf(c.read)), c.chosen);
}

TEST(ChooseAnswer, OnlyAnswersReadWithCodeZeroVote) {
    EXPECT_EQ(chooseAnswer(attemptsOf({{0, "12"}, {-3, "34"}, {-3, "34"}})), 0u);
    EXPECT_EQ(chooseAnswer(attemptsOf({{-4, ""}, {0, "34"}})), 1u);
}

}  // namespace
}  // namespace readout::scan
