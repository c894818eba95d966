// Harvesting a photo's row through its label: the reading the label allows, the volume's two decimals first, or
// the reading nearest it.
#include "rows/row_harvest.h"

#include <functional>

#include <gtest/gtest.h>

namespace readout::train {
namespace {

std::vector<reader::Reading> readingsOf(const std::vector<std::string>& texts) {
    std::vector<reader::Reading> readings;
    for (const std::string& t : texts) readings.push_back({t, 0.5f, {}, 1.0f});
    return readings;
}

// A photo's readings, and the one a harvest should take of them for its label.
struct Choice {
    labels::LabelMode mode;
    const char* label;
    std::vector<std::string> readings;
    const char* chosen;  // "" for none
};

void expectChoices(const std::vector<Choice>& cases,
                   const std::function<const reader::Reading*(const std::vector<reader::Reading>&, const RealField&)>& choose) {
    for (const Choice& c : cases) {
        RealField field;
        field.mode = c.mode;
        field.label = c.label;
        const std::vector<reader::Reading> readings = readingsOf(c.readings);
        const reader::Reading* chosen = choose(readings, field);
        if (std::string(c.chosen).empty()) {
            EXPECT_EQ(chosen, nullptr) << c.label << " took " << chosen->text;
        } else {
            ASSERT_NE(chosen, nullptr) << c.label;
            EXPECT_EQ(chosen->text, c.chosen) << c.label;
        }
    }
}

TEST(AllowedReading, IsTheFirstReadingTheLabelAllows) {
    expectChoices({
        {labels::LabelMode::wholeLitres, "17", {"1.459", "16.74", "17.05"}, "16.74"},
        {labels::LabelMode::wholeLitres, "17", {"17.0", "16.99"}, "16.99"},   // two decimals before one
        {labels::LabelMode::wholeLitres, "17", {"17.0", "3.1"}, "17.0"},      // one, where none has two
        {labels::LabelMode::wholeLitres, "17", {"17", "1774", "15.50"}, ""},  // no decimals, no match
        {labels::LabelMode::exact, "0042.1", {"00421", "0042.1"}, "0042.1"},
        {labels::LabelMode::digits, "421", {"4.21", "421"}, "4.21"},
    }, allowedReading);
}

TEST(NearestReading, IsTheReadingFewestDigitsFromALabelThatGivesTheRowsText) {
    expectChoices({
        {labels::LabelMode::exact, "1234.5", {"1.459", "1284.5", "12345"}, "12345"},  // the point is no digit
        {labels::LabelMode::exact, "1234.5", {"1.459", "1284.5"}, "1284.5"},
        {labels::LabelMode::exact, "12345", {"1.459", "12"}, ""},                    // too far
        {labels::LabelMode::digits, "036620", {"03662", "996620"}, "03662"},          // first among equals
        {labels::LabelMode::exact, "42", {"47"}, ""},                                // two digits: none may change
        {labels::LabelMode::wholeLitres, "17", {"17.0"}, ""},                        // gives no text
    }, nearestReading);
}

}  // namespace
}  // namespace readout::train
