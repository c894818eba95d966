// Harvesting a photo's row through its label: the reading the label allows, the volume's two decimals first.
#include "rows/row_harvest.h"

#include <gtest/gtest.h>

namespace readout::train {
namespace {

std::vector<reader::Reading> readingsOf(const std::vector<std::string>& texts) {
    std::vector<reader::Reading> readings;
    for (const std::string& t : texts) readings.push_back({t, 0.5f, {}, 1.0f});
    return readings;
}

TEST(AllowedReading, IsTheFirstReadingTheLabelAllows) {
    const struct {
        labels::LabelMode mode;
        const char* label;
        std::vector<std::string> readings;
        const char* chosen;  // "" for none
    } cases[] = {
        {labels::LabelMode::wholeLitres, "17", {"1.459", "16.74", "17.05"}, "16.74"},
        {labels::LabelMode::wholeLitres, "17", {"17.0", "16.99"}, "16.99"},   // two decimals before one
        {labels::LabelMode::wholeLitres, "17", {"17.0", "3.1"}, "17.0"},      // one, where none has two
        {labels::LabelMode::wholeLitres, "17", {"17", "1774", "15.50"}, ""},  // no decimals, no match
        {labels::LabelMode::exact, "0042.1", {"00421", "0042.1"}, "0042.1"},
        {labels::LabelMode::digits, "421", {"4.21", "421"}, "4.21"},
    };
    for (const auto& c : cases) {
        RealField field;
        field.mode = c.mode;
        field.label = c.label;
        const std::vector<reader::Reading> readings = readingsOf(c.readings);
        const reader::Reading* chosen = allowedReading(readings, field);
        if (std::string(c.chosen).empty()) {
            EXPECT_EQ(chosen, nullptr) << c.label;
        } else {
            ASSERT_NE(chosen, nullptr) << c.label;
            EXPECT_EQ(chosen->text, c.chosen);
        }
    }
}

}  // namespace
}  // namespace readout::train
