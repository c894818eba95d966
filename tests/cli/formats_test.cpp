// How outcomes are printed, carried between processes, and counted on the progress bar.
#include <string>

#include <gtest/gtest.h>

#include "cli/output_format.h"
#include "cli/progress_bar.h"
#include "cli/worker_messages.h"

namespace readout::cli {
namespace {

TEST(OutputFormat, PrintsEachOutcomeInEachFormat) {
    const Outcome read{Status::read, "12.5", 3.25, ""};
    const Outcome none{Status::noNumber, "", 1.0, ""};
    const Outcome bad{Status::badInput, "", 0.0, "no such file"};
    const struct {
        Format format;
        bool bare;
        std::string file;
        Outcome outcome;
        std::string printed;
    } cases[] = {
        {Format::text, true, "a.png", read, "12.5\n"},
        {Format::text, true, "a.png", none, "\n"},
        {Format::text, true, "a.png", bad, ""},
        {Format::text, false, "a.png", read, "a.png: 12.5\n"},
        {Format::text, false, "a.png", none, "a.png:\n"},
        {Format::text, false, "a.png", bad, ""},
        {Format::tsv, true, "a.png", read, "a.png\t12.5\t0\t3.250\n"},
        {Format::tsv, false, "odd\tname\n.png", bad, "odd\\tname\\n.png\t\t3\t0.000\n"},
        {Format::json, false, "a.png", none, "{\"file\":\"a.png\",\"text\":\"\",\"code\":1,\"milliseconds\":1.000}\n"},
        {Format::json, false, "q\"\\\x01.png", bad,
         "{\"file\":\"q\\\"\\\\\\u0001.png\",\"text\":\"\",\"code\":3,\"milliseconds\":0.000,"
         "\"error\":\"no such file\"}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatOutcome(c.format, c.bare, c.file, c.outcome), c.printed);
    EXPECT_EQ(formatHeader(Format::tsv), "file\ttext\tcode\tmilliseconds\n");
    EXPECT_EQ(formatHeader(Format::text), "");
    EXPECT_EQ(formatHeader(Format::json), "");
}

TEST(WorkerMessages, AnOutcomeComesBackAsItWasSent) {
    const Outcome sent{Status::badInput, "7.25", 12.5, std::string("with\0zero", 9)};
    size_t index = 0;
    Outcome received;
    ASSERT_TRUE(decodeOutcome(encodeOutcome(41, sent), index, received));
    EXPECT_EQ(index, 41u);
    EXPECT_EQ(received.status, sent.status);
    EXPECT_EQ(received.text, sent.text);
    EXPECT_EQ(received.milliseconds, sent.milliseconds);
    EXPECT_EQ(received.message, sent.message);
    ASSERT_TRUE(decodeIndex(encodeIndex(7), index));
    EXPECT_EQ(index, 7u);
}

TEST(WorkerMessages, ACutOrPaddedMessageIsRefused) {
    const std::string whole = encodeOutcome(3, {Status::read, "123", 1.0, "note"});
    size_t index = 0;
    Outcome outcome;
    for (size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(decodeOutcome(whole.substr(0, size), index, outcome)) << "cut to " << size;
    }
    EXPECT_FALSE(decodeOutcome(whole + "x", index, outcome));
    EXPECT_FALSE(decodeIndex(encodeIndex(3) + "x", index));
}

TEST(ProgressLine, ShowsTheShareDoneAndTheTimeLeft) {
    EXPECT_EQ(progressLine(0, 40, 0.0), "[>                             ] 0/40   0%");
    EXPECT_EQ(progressLine(10, 40, 5.0), "[=======>                      ] 10/40  25% eta 15s");
    EXPECT_EQ(progressLine(40, 40, 9.0), "[==============================] 40/40 100%");
}

}  // namespace
}  // namespace readout::cli
