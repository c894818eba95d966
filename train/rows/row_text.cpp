/*
 * Builds the digit strings that rows show, plain or meter-like, then can redraw a leading digit or
 * count leading zeros. Texts stay plain strings, so both later steps find their place by searching
 * past minus, zeros and point.
 */
#include "row_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace readout::train {

namespace {

constexpr double leadingZeroChance = 0.22;
constexpr double pointChance = 0.5;
constexpr double minusChance = 0.07;
constexpr double meterPointChance = 0.5;  // meters light the point before their small digits or leave it dark
constexpr double benfordChance = 0.5;

// A leading digit 1-9 with Benford's odds, log10(1 + 1/d).
char benfordDigit(RandomSource& random) {
    // Walks down the cumulative odds: 0.4 less 0.301 for a 1 leaves 0.099, below 0.176, so 2. What
    // remains after 8 goes to 9.
    double u = random.uniform(0.0, 1.0);
    for (int d = 1; d < 9; ++d) {
        const double share = std::log10(1.0 + 1.0 / d);
        if (u < share) return static_cast<char>('0' + d);
        u -= share;
    }
    return '9';
}

}  // namespace

std::string randomRowText(RandomSource& random) {
    static const std::vector<int> lengths = {1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 8, 8};
    const int count = random.pick(lengths);
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random.integer(0, 9));
    if (count > 1 && random.chance(leadingZeroChance)) {
        // Stops short of the last digit: 5724 with two zeros becomes 0024.
        for (int i = random.integer(1, count - 1); i > 0; --i) digits[i - 1] = '0';
    }
    // Most points stand near the end: one to three decimals.
    if (count > 1 && random.chance(pointChance)) {
        // At most count - 1 decimals, so a digit always stands before the point.
        const int decimals = random.chance(0.8) ? random.integer(1, std::min(3, count - 1)) : random.integer(1, count - 1);
        digits.insert(digits.size() - decimals, ".");
    }
    if (random.chance(minusChance)) digits.insert(0, "-");
    return digits;
}

MeterText randomMeterText(RandomSource& random, int smallDigits) {
    // The range up to 8 holds only while smallDigits is at most 5.
    const int count = random.integer(std::max(5, smallDigits + 3), 8);
    // Leaves room for the nonzero digit before the point: 7 digits with 3 small ones allow 2 or 3
    // zeros.
    const int zeros = random.integer(2, std::min(4, count - smallDigits - 1));
    std::string digits(static_cast<size_t>(zeros), '0');
    digits += static_cast<char>('0' + random.integer(1, 9));
    while (static_cast<int>(digits.size()) < count) digits += static_cast<char>('0' + random.integer(0, 9));
    MeterText meter;
    meter.pointShown = random.chance(meterPointChance);
    meter.text = digits.insert(digits.size() - static_cast<size_t>(smallDigits), ".");
    return meter;
}

void leadLikeReadings(std::string& text, RandomSource& random) {
    // This may be a decimal: in 0.07 the 7 is redrawn. All-zero texts stay as they are.
    const size_t first = text.find_first_of("123456789");
    if (first == std::string::npos || !random.chance(benfordChance)) return;
    text[first] = benfordDigit(random);
}

int leadingZeroCount(const std::string& text) {
    const size_t first = text.find_first_not_of('-');
    if (first == std::string::npos) return 0;
    const size_t point = text.find('.');
    const size_t wholeEnd = point == std::string::npos ? text.size() : point;
    int zeros = 0;
    // The last whole digit never counts: -007.5 gives 2, 000 gives 2 and 0.5 gives 0.
    for (size_t i = first; i + 1 < wholeEnd && text[i] == '0'; ++i) ++zeros;
    return zeros;
}

}  // namespace readout::train
