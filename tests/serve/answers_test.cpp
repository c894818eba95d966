// The digits of a reading's confidence and corners: one function gives them to the command line and the service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/output_format.h"
#include "host/measures.h"
#include "serve/answers.h"

namespace readout::serve {
namespace {

host::Reading measured(float confidence, std::array<float, 8> corners) {
    return {"12.5", true, confidence, corners};
}

TEST(Measures, RoundTheFloatsExactValueToFourAndOneDecimals) {
    const struct {
        float value;
        std::string confidence;
        std::string coordinate;
    } cases[] = {
        // Exact halves of the last digit round to even, as the float's value is exactly the half.
        {351.25f, "351.2500", "351.2"},
        {1.75f, "1.7500", "1.8"},
        {0.03125f, "0.0312", "0.0"},
        {0.96875f, "0.9688", "1.0"},
        // A float a little above a half rounds up, one a little below down.
        {0.05f, "0.0500", "0.1"},
        {0.15f, "0.1500", "0.2"},
        {0.35f, "0.3500", "0.3"},
        {1.0f, "1.0000", "1.0"},
        {-0.25f, "-0.2500", "-0.2"},
    };
    for (const auto& c : cases) {
        const host::MeasureTexts texts = host::measureTexts(measured(c.value, {c.value, 0, 0, 0, 0, 0, 0, c.value}));
        EXPECT_EQ(texts.confidence, c.confidence) << c.value;
        EXPECT_EQ(texts.corners[0], c.coordinate) << c.value;
        EXPECT_EQ(texts.corners[7], c.coordinate) << c.value;
        EXPECT_EQ(texts.corners[1], "0.0");
    }
}

// What the service answers and what the command line prints are the same numbers, halves of the last digit too
// (the service once rounded them away from zero, the command line to even).
TEST(Measures, TheServiceAndTheCommandLineGiveTheSameDigits) {
    const host::Outcome outcome{host::Status::read, "12.5", 2.0, "",
                                {measured(0.03125f, {351.25f, 20.05f, 90.75f, 20.05f, 90.75f, 45.25f, 351.25f, 45.25f}),
                                 measured(0.96875f, {-0.25f, 0.0f, 8.25f, 0.0f, 8.25f, 16.0f, -0.25f, 16.0f})}};
    const nlohmann::json served = readAnswer(outcome, host::Engine::learned, true);
    const nlohmann::json printed =
        nlohmann::json::parse(cli::formatOutcome(cli::Format::json, false, true, "a.png", outcome));
    for (const char* member : {"confidence", "corners", "readings"}) {
        EXPECT_EQ(served.at(member), printed.at(member)) << member;
    }
    EXPECT_EQ(served.at("corners").dump(), "[[351.2,20.0],[90.8,20.0],[90.8,45.2],[351.2,45.2]]");
    EXPECT_EQ(served.at("confidence").dump(), "0.0312");
}

}  // namespace
}  // namespace readout::serve
