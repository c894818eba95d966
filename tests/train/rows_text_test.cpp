/*
 * Checks randomly drawn row texts and meter texts, and the step that redraws a text's leading
 * digit, by sampling many of them under fixed seeds. leadingZeroCount is pinned first on
 * written-out cases, because the tests of drawn texts then use it to judge what came out. Each
 * drawn text must keep the number format, while the counts over a whole run only have to fall
 * within wide limits.
 */
#include "rows/row_text.h"

#include <gtest/gtest.h>

namespace readout::train {
namespace {

TEST(LeadingZeroCount, CountsTheZerosBeforeTheFirstOtherDigitOfTheWholePart) {
    // The last digit of the whole part is not counted even when it is 0: a lone 0 gives 0, 000
    // gives 2 and 00.30 gives 1. The minus of -007.5 is passed over.
    const struct {
        const char* text;
        int zeros;
    } cases[] = {{"0012", 2}, {"0.5", 0}, {"-007.5", 2}, {"0", 0}, {"", 0}, {"100", 0}, {"000", 2}, {"00.30", 1}};
    for (const auto& c : cases) EXPECT_EQ(leadingZeroCount(c.text), c.zeros) << c.text;
}

TEST(RandomRowText, IsANumberWithAtMostOnePointAndALeadingMinusOnly) {
    RandomSource random(5);
    int points = 0, minus = 0, zeros = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string text = randomRowText(random);
        ASSERT_EQ(text.find_first_not_of("0123456789.-"), std::string::npos) << text;
        const size_t point = text.find('.');
        // Index of the first character other than a minus, so 1 means one leading minus and 2
        // would mean a doubled one.
        const size_t digits = text.find_first_not_of('-');
        ASSERT_NE(digits, std::string::npos) << text;
        EXPECT_LE(digits, 1u) << text;
        EXPECT_EQ(text.find('-', 1), std::string::npos) << text;
        if (point != std::string::npos) {
            EXPECT_EQ(text.find('.', point + 1), std::string::npos) << text;
            EXPECT_GT(point, digits) << text;
            EXPECT_LT(point + 1, text.size()) << text;
        }
        // The minus and the point are taken off the length: -12.5 has 5 characters, less 1 and 1,
        // so 3 digits.
        const int count = static_cast<int>(text.size() - digits - (point != std::string::npos));
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 8);
        points += point != std::string::npos;
        minus += digits == 1;
        zeros += leadingZeroCount(text) > 0;
    }
    // Each kind of number is common enough to be learned.
    EXPECT_GT(points, 400);
    EXPECT_GT(minus, 40);
    EXPECT_GT(zeros, 100);
}

TEST(RandomMeterText, HasFiveToEightDigitsTwoToFourLeadingZerosAndItsSmallDigitsAfterAPointShownOrNot) {
    RandomSource random(9);
    for (int small : {1, 2}) {
        int shown = 0;
        for (int i = 0; i < 300; ++i) {
            const MeterText meter = randomMeterText(random, small);
            const std::string& text = meter.text;
            ASSERT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
            const size_t point = text.find('.');
            // The point stands in the text even when pointShown is false, so the text alone still
            // tells which digits are decimals.
            ASSERT_NE(point, std::string::npos) << "the small digits are decimals: " << text;
            EXPECT_EQ(text.find('.', point + 1), std::string::npos) << text;
            EXPECT_EQ(text.size() - point - 1, static_cast<size_t>(small)) << text;
            // Only the point is taken off, as a meter has no minus: 00123.4 has 7 characters and
            // so 6 digits.
            const int digits = static_cast<int>(text.size() - 1);
            EXPECT_GE(digits, 5) << text;
            EXPECT_LE(digits, 8) << text;
            EXPECT_GE(leadingZeroCount(text), 2) << text;
            EXPECT_LE(leadingZeroCount(text), 4) << text;
            shown += meter.pointShown;
        }
        EXPECT_GT(shown, 100) << small;
        EXPECT_LT(shown, 200) << small;
    }
}

// Only the first digit other than 0 may change, to another digit 1-9; 1s come to lead about three times as often as
// 9s, where the texts drawn evenly lead with each alike.
TEST(LeadLikeReadings, ChangesOnlyTheFirstDigitOtherThanZeroAndFavoursSmallOnes) {
    const struct {
        const char* text;
        size_t first;  // where the first digit other than 0 stands
    } cases[] = {{"-007.5", 3}, {"0.05", 3}, {"93.1", 0}, {"000", std::string::npos}, {"", std::string::npos}};
    for (const auto& c : cases) {
        for (uint64_t seed = 0; seed < 40; ++seed) {
            std::string text = c.text;
            RandomSource random(seed);
            leadLikeReadings(text, random);
            ASSERT_EQ(text.size(), std::string(c.text).size());
            for (size_t i = 0; i < text.size(); ++i) {
                // Where first is npos no index matches it, so 000 must come back unchanged.
                if (i == c.first) {
                    EXPECT_NE(std::string("123456789").find(text[i]), std::string::npos) << text;
                } else {
                    EXPECT_EQ(text[i], c.text[i]) << c.text << " became " << text;
                }
            }
        }
    }
    int ones = 0, nines = 0, changed = 0;
    RandomSource random(3);
    for (int i = 0; i < 4000; ++i) {
        // 4000 texts over nine digits start with each lead 444 or 445 times, so a clear surplus of
        // 1s can only come from the call.
        std::string text(1, static_cast<char>('1' + i % 9));  // each lead alike
        const std::string before = text;
        leadLikeReadings(text, random);
        ones += text == "1";
        nines += text == "9";
        changed += text != before;
    }
    EXPECT_GT(ones, 2.2 * nines);
    EXPECT_GT(changed, 1000);
    EXPECT_LT(changed, 2400);
}

}  // namespace
}  // namespace readout::train
