// Readings of one text from several cuts of an image make each other surer.
#include "agreeing_readings.h"

#include <cmath>

#include <gtest/gtest.h>

namespace readout::reader {
namespace {

// Builds row readings from pairs of text and confidence, passes them through
// combineAgreeingReadings and compares the confidences it leaves in place. Readings with equal
// text are pooled and all get the pooled value, while a text read once keeps its own. The list's
// order, length and texts must stay as they were, since results are matched by index.
std::vector<RowReading> readingsOf(const std::vector<std::pair<const char*, float>>& read) {
    std::vector<RowReading> readings;
    for (const auto& [text, confidence] : read) readings.push_back({{text, confidence, {}}, 0.0f});
    return readings;
}

// The surest reading's doubt counts whole, every other one's as its square root.
TEST(CombineAgreeingReadings, EachTextIsAsSureAsTheChanceThatNotAllOfItsReadingsAreWrong) {
    // For 123 the doubts are 0.4 and 0.5. The smaller counts whole and the other as its root,
    // about 0.707, so the pooled confidence is 1 - 0.4 * 0.707, about 0.717, just above the 0.7 of
    // 128.
    const float halfDoubt = static_cast<float>(std::sqrt(0.5));
    // With 0.19 and 0.9 the doubts are 0.81 and 0.1, giving 1 - 0.1 * 0.9 = 0.91 although the
    // surer one comes second. Three readings at 0.5 leave 0.5 * 0.707 * 0.707 = 0.25 of doubt,
    // hence 0.75.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, float>> read;
        std::vector<float> expected;
    } cases[] = {
        {"two cuts agree and outrank a surer single reading", {{"123", 0.6f}, {"128", 0.7f}, {"123", 0.5f}},
         {1 - 0.4f * halfDoubt, 0.7f, 1 - 0.4f * halfDoubt}},
        {"the surest counts whole wherever it stands", {{"4", 0.19f}, {"4", 0.9f}}, {0.91f, 0.91f}},
        {"a text read once keeps its confidence", {{"5.1", 0.42f}, {"51", 0.9f}}, {0.42f, 0.9f}},
        {"three agreeing cuts", {{"7", 0.5f}, {"7", 0.5f}, {"7", 0.5f}}, {0.75f, 0.75f, 0.75f}},
        {"a sure reading stays at most 1", {{"0", 1.0f}, {"0", 0.3f}}, {1.0f, 1.0f}},
        {"unsure readings stay unsure", {{"9", 0.0f}, {"9", 0.0f}}, {0.0f, 0.0f}},
        {"no readings", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<RowReading> readings = readingsOf(c.read);
        combineAgreeingReadings(readings);
        ASSERT_EQ(readings.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < readings.size(); ++i) {
            EXPECT_EQ(readings[i].reading.text, c.read[i].first) << c.what;
            EXPECT_NEAR(readings[i].reading.confidence, c.expected[i], 1e-6) << c.what << ", reading " << i;
        }
    }
}

}  // namespace
}  // namespace readout::reader
