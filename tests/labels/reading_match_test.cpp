// How an answer is compared with its label, in each mode.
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
        EXPECT_EQ(matchesWithoutPoint(c.answer, c.expected, LabelMode::exact), c.digits)
            << c.answer << " vs " << c.expected;
    }
}

TEST(Matching, WholeLitresTakesDecimalsAfterTheLitresOrOneLess) {
    const struct {
        std::string answer, expected;
        bool right;
    } cases[] = {
        // Rounded down or up to the labelled litre.
        {"17.74", "17", true},     {"16.52", "17", true},     {"18.01", "17", false},    {"15.99", "17", false},
        {"86.52", "87", true},     {"87.0", "87", true},      {"9.9", "10", true},       {"99.95", "100", true},
        {"100.0", "100", true},    {"98.5", "100", false},    {"0.5", "1", true},        {"0.5", "0", true},
        // The whole part is compared as a number: leading zeros and an empty whole part are 0 more or less.
        {"017.74", "17", true},    {"16.5", "0017", true},    {".5", "0", true},         {".5", "1", true},
        {".5", "2", false},        {"000.1", "0", true},
        // Too many digits for any machine number.
        {"12345678901234567889.5", "12345678901234567890", true},
        {"12345678901234567891.5", "12345678901234567890", false},
        // The answer must show decimals after one point.
        {"17", "17", false},       {"17.", "17", false},      {"1774", "17", false},     {"17,74", "17", false},
        {"17.7.4", "17", false},   {"", "0", false},          {".", "0", false},
        // As in the other modes, nothing but digits and the point is compared.
        {" 17.74 L", "17", true},  {"-16.5", "17", true},     {"1 7.74", "17", true},
        // An expected reading that is no whole number never matches.
        {"17.74", "17.74", false}, {"17.5", "17.5", false},   {"17.74", "", false},      {"17.74", " 17", false},
        {"17.74", "-17", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesLabel(c.answer, c.expected, LabelMode::wholeLitres), c.right)
            << c.answer << " vs " << c.expected;
    }
}

TEST(Matching, WithAndWithoutThePointWholeLitresIsItsMatch) {
    const struct {
        std::string answer, expected;
        LabelMode mode;
        bool withPoint, withoutPoint;
    } cases[] = {
        // Exact and digits labels: the point compared, then dropped, whatever the label's mode.
        {"10.79", "10.79", LabelMode::exact, true, true},      {"1079", "10.79", LabelMode::exact, false, true},
        {"00.42", "0042", LabelMode::digits, false, true},     {"0042", "0042", LabelMode::digits, true, true},
        {"0.42", "0042", LabelMode::digits, false, false},
        // Whole-litres labels hold neither decimals nor a point: both are the label's match.
        {"17.74", "17", LabelMode::wholeLitres, true, true},   {"86.52", "87", LabelMode::wholeLitres, true, true},
        {"17", "17", LabelMode::wholeLitres, false, false},    {"1774", "17", LabelMode::wholeLitres, false, false},
        {"15.1", "17", LabelMode::wholeLitres, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesWithPoint(c.answer, c.expected, c.mode), c.withPoint) << c.answer << " vs " << c.expected;
        EXPECT_EQ(matchesWithoutPoint(c.answer, c.expected, c.mode), c.withoutPoint)
            << c.answer << " vs " << c.expected;
    }
}

TEST(Matching, AWholeNumberIsDigitsAlone) {
    for (const std::string text : {"0", "17", "0087", "12345678901234567890"}) EXPECT_TRUE(isWholeNumber(text)) << text;
    for (const std::string text : {"", "17.5", "17.", " 17", "-17", "1e3", "17 L"}) {
        EXPECT_FALSE(isWholeNumber(text)) << text;
    }
}

}  // namespace
}  // namespace readout::labels
