// Prominence: among a photo's readings, the tallest number is the display's reading, and a row cut short loses to
// the whole of it.
#include "reading_prominence.h"

#include <cctype>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace readout::reader {
namespace {

RowReading readingAt(const std::string& text, float confidence, cv::Rect2f box, float textHeight) {
    RowReading r;
    r.reading.text = text;
    r.reading.confidence = confidence;
    r.reading.corners = {box.tl(), cv::Point2f(box.br().x, box.y), box.br(), cv::Point2f(box.x, box.br().y)};
    r.textHeight = textHeight;
    return r;
}

struct ProminenceCase {
    const char* what;
    std::vector<RowReading> readings;
    std::vector<float> expected;  // the confidences after weighing, in the same order
};

class Prominence : public ::testing::TestWithParam<ProminenceCase> {};

TEST_P(Prominence, WeighsEachReading) {
    std::vector<RowReading> readings = GetParam().readings;
    weighByProminence(readings);
    ASSERT_EQ(readings.size(), GetParam().expected.size());
    for (size_t i = 0; i < readings.size(); ++i)
        EXPECT_NEAR(readings[i].reading.confidence, GetParam().expected[i], 1e-5) << GetParam().what << ", reading " << i;
}

const float quarterRoot = static_cast<float>(std::sqrt(0.25));

INSTANTIATE_TEST_SUITE_P(
    Readings, Prominence,
    ::testing::Values(
        // A meter's counter, 40 px high, and the date printed under it, 10 px high, read more surely.
        ProminenceCase{"a small printed date under the counter",
                       {readingAt("012345", 0.8f, {100, 100, 300, 60}, 40), readingAt("20240101", 0.99f, {100, 200, 200, 15}, 10)},
                       {0.8f, 0.99f * quarterRoot}},
        // A round part read as a lone tall "0" sets no scale: the two-digit rows are measured by the taller of them.
        // Standing lower than they, it is a lower row.
        ProminenceCase{"a lone tall digit",
                       {readingAt("0", 0.9f, {0, 0, 100, 150}, 100), readingAt("47.5", 0.9f, {200, 0, 200, 40}, 25)},
                       {0.9f * lowerRowFactor, 0.9f}},
        // The finder and a window read the same row, each with its own height for it.
        ProminenceCase{"one row measured twice",
                       {readingAt("68.0", 0.97f, {100, 100, 130, 95}, 64), readingAt("680", 0.96f, {95, 90, 150, 130}, 89)},
                       {0.97f, 0.96f}},
        // The counter's last digit lost in one cut of the row.
        ProminenceCase{"a row cut short",
                       {readingAt("008347", 0.95f, {100, 100, 250, 60}, 40), readingAt("0083479", 0.81f, {100, 100, 290, 60}, 40)},
                       {0.95f * fragmentFactor, 0.81f}},
        // A label printed just below the display lies inside the display row's margin but is a row of its own.
        ProminenceCase{"a label inside the display row's margin",
                       {readingAt("7087", 0.95f, {500, 175, 320, 246}, 140), readingAt("5257", 1.0f, {535, 395, 83, 47}, 35)},
                       {0.95f, 0.5f}},
        // The same digits elsewhere in the photo are another number, not a cut of this one.
        ProminenceCase{"the same digits on another row",
                       {readingAt("347", 0.95f, {600, 100, 120, 60}, 40), readingAt("0083479", 0.81f, {100, 100, 290, 60}, 40)},
                       {0.95f, 0.81f}},
        // A pump's sale over its volume in digits nearly as large, and its price per litre smaller below them.
        ProminenceCase{"a lower row as tall as the top one",
                       {readingAt("12.34", 0.9f, {100, 100, 300, 60}, 40), readingAt("5.67", 0.95f, {100, 200, 300, 60}, 38),
                        readingAt("1.459", 0.99f, {100, 300, 200, 45}, 30)},
                       {0.9f, 0.95f * std::sqrt(0.95f) * lowerRowFactor, 0.99f * std::sqrt(0.75f)}},
        // A lone digit sets no top row, but one standing in a lower row as tall is that row's reading too.
        ProminenceCase{"lone digits above and below the top row",
                       {readingAt("8", 0.9f, {100, 0, 60, 60}, 40), readingAt("53716", 0.8f, {100, 100, 300, 60}, 40),
                        readingAt("3", 0.9f, {100, 200, 60, 60}, 40)},
                       {0.9f, 0.8f, 0.9f * lowerRowFactor}},
        // The image read whole tells no height: it keeps its confidence and sets no scale.
        ProminenceCase{"the image as a row",
                       {readingAt("5", 0.7f, {0, 0, 640, 480}, 0), readingAt("12.5", 0.6f, {100, 100, 100, 20}, 12)},
                       {0.7f, 0.6f}},
        // A close-up read whole loses its first digit; the finder's row of it reads them all.
        ProminenceCase{"the image as a row cut short",
                       {readingAt("216", 0.93f, {234, 0, 550, 804}, 0), readingAt("4216", 0.93f, {140, 250, 480, 230}, 200)},
                       {0.93f * fragmentFactor, 0.93f}}),
    [](const ::testing::TestParamInfo<ProminenceCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
}  // namespace readout::reader
