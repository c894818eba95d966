// How an answer is compared with its label, in either mode.
#include <string>

#include <gtest/gtest.h>

#include "labels/reading_match.h"

namespace readout::labels {
namespace {

TEST(Matching, ExactComparesDigitsAndPointDigitsOnlyDigits) {
    const struct {
        std::string answer, expected;
        bool exact, digits;
    } cases[] = {
        // The point: kept by exact, dropped by digits.
        {"10.79", "10.79", true, true},    {"1079", "10.79", false, true},    {"107.9", "10.79", false, true},
        {"125", "12.5.", false, true},     {".", "", false, true},
        // Digits are compared as text: no zero is dropped or added.
        {"10.79", "10.790", false, false}, {"042", "42", false, false},       {"0.5", ".5", false, false},
        // Empty answers and empty labels.
        {"", "0", false, false},           {"", "", true, true},              {"12.5", "", false, false},
        // Anything but a digit or a point is not compared, in either text.
        {"12.5", " 12.5 ", true, true},    {"-12.5", "12.5", true, true},     {"1 2.5", "12.5", true, true},
        {"12,5", "12.5", false, true},     {"?", "", true, true},             {"7a", "77", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesLabel(c.answer, c.expected, LabelMode::exact), c.exact) << c.answer << " vs " << c.expected;
        EXPECT_EQ(matchesLabel(c.answer, c.expected, LabelMode::digits), c.digits) << c.answer << " vs " << c.expected;
        EXPECT_EQ(matchesDigits(c.answer, c.expected), c.digits) << c.answer << " vs " << c.expected;
    }
}

}  // namespace
}  // namespace readout::labels
