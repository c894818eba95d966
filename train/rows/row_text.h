#pragma once

#include <string>

#include "random_source.h"

namespace readout::train {

// A number as displays show it: 1-8 digits, leading zeros sometimes, at most one decimal point (never first or
// last), a leading minus sometimes. Only '0'-'9', '.' and '-'.
std::string randomRowText(RandomSource& random);

// An energy meter's reading: 5-8 digits, 2-4 of them leading zeros, its last smallDigits digits its decimals,
// after a point. pointShown says whether the meter lights that point: many tell their decimals by size and box
// alone.
struct MeterText {
    std::string text;
    bool pointShown = true;
};
MeterText randomMeterText(RandomSource& random, int smallDigits);

// Readings lead with small digits more often than with large ones (Benford's law: a 1 three times in ten, a 9
// once in twenty), and a display's thin leading 1 is the digit a recogniser most easily takes for a frame's edge:
// the first digit other than 0 is, half of the time, drawn again that way. Nothing else in the text changes.
void leadLikeReadings(std::string& text, RandomSource& random);

// How many of the text's digits are leading zeros: zeros before the last digit of the whole part that come before
// every other digit.
int leadingZeroCount(const std::string& text);

}  // namespace readout::train
