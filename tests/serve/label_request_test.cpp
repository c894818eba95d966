// What a label request takes as its expected reading: nothing that could break a line of labels.tsv.
#include <gtest/gtest.h>

#include <string>

#include "serve/label_request.h"

namespace readout::testing {
namespace {

TEST(LabelRequest, TakesAsExpectedOnlyDigitsWithAtMostOnePointAndALeadingMinus) {
    const struct {
        std::string expected;
        bool taken;
    } cases[] = {
        {"0", true},       {"664", true},      {"12.5", true},   {"-3.25", true},  {".5", true},
        {"12.", true},     {std::string(32, '9'), true},         {"", false},      {"1\t2", false},
        {"1\n2", false},   {"12\r", false},    {"1.2.3", false}, {"12a", false},   {"--1", false},
        {"1-2", false},    {"+1", false},      {" 12", false},   {"-", false},     {".", false},
        {"1e5", false},    {"1,5", false},     {"\xef\xbc\x91", false},            {std::string(33, '9'), false},
        {"../a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(serve::problemWithExpected(c.expected).empty(), c.taken) << "'" << c.expected << "'";
    }
}

}  // namespace
}  // namespace readout::testing
