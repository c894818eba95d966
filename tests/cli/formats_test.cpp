// How outcomes are printed, carried between processes, and counted on the progress bar.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/output_format.h"
#include "cli/progress_bar.h"
#include "host/refuse_unsure.h"
#include "host/worker_messages.h"

namespace readout::cli {
namespace {

// Fixes the exact bytes of the text, TSV and JSON output, the messages that carry outcomes between
// processes, the refusal of unsure readings and the progress line. An outcome holds a status, the
// chosen text, a time, a message and a list of readings, the best first; most checks build one by
// hand and compare the result in full. measuredOutcome gives the shared example with confidences
// and corners, which is printed, filtered by a minimum and sent through the message encoding.
// Readings given as text alone stand for those without a measurement, and they must stay
// distinguishable from a confidence of zero.
TEST(OutputFormat, PrintsEachOutcomeInEachFormat) {
    const host::Outcome read{host::Status::read, "12.5", 3.25, "", {{"12.5"}}};
    const host::Outcome none{host::Status::noNumber, "", 1.0, ""};
    const host::Outcome bad{host::Status::badInput, "", 0.0, "no such file"};
    // The code column is 0 for a number read, 1 for no number and 3 for bad input. In text format
    // a bad input prints nothing at all, while an image without a number still prints its line, so
    // the two can be told apart. TSV writes a tab or line break in a file name as a backslash
    // escape, since a raw one would break the columns or the row. Only JSON carries the error
    // message.
    const struct {
        Format format;
        bool bare;
        std::string file;
        host::Outcome outcome;
        std::string printed;
    } cases[] = {
        {Format::text, true, "a.png", read, "12.5\n"},
        {Format::text, true, "a.png", none, "\n"},
        {Format::text, true, "a.png", bad, ""},
        {Format::text, false, "a.png", read, "a.png: 12.5\n"},
        {Format::text, false, "a.png", none, "a.png:\n"},
        {Format::text, false, "a.png", bad, ""},
        {Format::tsv, true, "a.png", read, "a.png\t12.5\t0\t3.250\t\t\n"},
        {Format::tsv, false, "odd\tname\n.png", bad, "odd\\tname\\n.png\t\t3\t0.000\t\t\n"},
        {Format::json, false, "a.png", none,
         "{\"file\":\"a.png\",\"text\":\"\",\"code\":1,\"milliseconds\":1.000,\"confidence\":null,\"corners\":null}\n"},
        {Format::json, false, "a.png", read,
         "{\"file\":\"a.png\",\"text\":\"12.5\",\"code\":0,\"milliseconds\":3.250,\"confidence\":null,"
         "\"corners\":null}\n"},
        {Format::json, false, "q\"\\\x01.png", bad,
         "{\"file\":\"q\\\"\\\\\\u0001.png\",\"text\":\"\",\"code\":3,\"milliseconds\":0.000,\"confidence\":null,"
         "\"corners\":null,\"error\":\"no such file\"}\n"},
    };
    // The two flags are easy to swap: the first leaves the file name out of text output, the
    // second asks for every reading instead of the best.
    for (const auto& c : cases) EXPECT_EQ(formatOutcome(c.format, c.bare, false, c.file, c.outcome), c.printed);
    EXPECT_EQ(formatHeader(Format::tsv, false), "file\ttext\tcode\tmilliseconds\tconfidence\tcorners\n");
    // The rank column exists only when every reading is asked for, so the header has to be made
    // with the same flag as the rows.
    EXPECT_EQ(formatHeader(Format::tsv, true), "file\ttext\tcode\tmilliseconds\tconfidence\tcorners\trank\n");
    for (const bool all : {false, true}) {
        EXPECT_EQ(formatHeader(Format::text, all), "");
        EXPECT_EQ(formatHeader(Format::json, all), "");
    }
}

// JSON text must be valid UTF-8, but a file name may hold any bytes. Each byte that is not part of
// a valid sequence comes back as one replacement character while the bytes around it survive: the
// lone lead byte in the cut name does not swallow the dot after it.
TEST(OutputFormat, AJsonLineStaysJsonWhateverBytesAFileNameHolds) {
    const host::Outcome bad{host::Status::badInput, "", 0.0, "no such file"};
    const std::string replacement = "\xef\xbf\xbd";  // U+FFFD
    const struct {
        std::string name;
        std::string file;  // as a JSON reader gets it back
    } cases[] = {
        {"tab\tand\nline.png", "tab\tand\nline.png"},
        {"\x7f\x01.png", "\x7f\x01.png"},
        {"caf\xc3\xa9.png", "caf\xc3\xa9.png"},
        {"latin1-\xe9t\xe9.png", "latin1-" + replacement + "t" + replacement + ".png"},
        {"cut-\xc3.png", "cut-" + replacement + ".png"},
    };
    for (const auto& c : cases) {
        const std::string line = formatOutcome(Format::json, false, false, c.name, bad);
        // Checked before parsing, because parse throws on invalid input and would hide the line
        // that caused it.
        ASSERT_TRUE(nlohmann::json::accept(line)) << line;
        EXPECT_EQ(nlohmann::json::parse(line).at("file"), c.file) << line;
    }
}

// Two readings of a display window, the best first, as the learned engine measures them.
host::Outcome measuredOutcome() {
    host::Outcome outcome{host::Status::read, "12.5", 2.0, ""};
    // The corners are four x, y pairs in a row. 45.25 is exact in binary and so a true tie at one
    // decimal, printed as 45.2. 0.98125f is stored slightly below its decimal value and prints as
    // 0.9812.
    outcome.readings = {{"12.5", true, 0.98125f, {10, 20, 90, 20, 90, 45.25f, 10, 45.25f}},
                        {"7", true, 0.5f, {0, 0, 8, 0, 8, 16, 0, 16}}};
    return outcome;
}

TEST(OutputFormat, AMeasuredReadingShowsItsConfidenceAndCorners) {
    const host::Outcome outcome = measuredOutcome();
    const std::string corners = "[[10.0,20.0],[90.0,20.0],[90.0,45.2],[10.0,45.2]]";
    // With every reading asked for, text joins them on one line, TSV gives each its own row with a
    // rank from 1, and JSON keeps one line and adds a list. The top-level JSON fields still
    // describe the best reading, so a consumer that ignores the list sees the same values either
    // way.
    const struct {
        Format format;
        bool all;
        std::string printed;
    } cases[] = {
        {Format::text, false, "a.png: 12.5\n"},
        {Format::text, true, "a.png: 12.5 (0.98), 7 (0.50)\n"},
        {Format::tsv, false, "a.png\t12.5\t0\t2.000\t0.9812\t10.0,20.0,90.0,20.0,90.0,45.2,10.0,45.2\n"},
        {Format::tsv, true,
         "a.png\t12.5\t0\t2.000\t0.9812\t10.0,20.0,90.0,20.0,90.0,45.2,10.0,45.2\t1\n"
         "a.png\t7\t0\t2.000\t0.5000\t0.0,0.0,8.0,0.0,8.0,16.0,0.0,16.0\t2\n"},
        {Format::json, false,
         "{\"file\":\"a.png\",\"text\":\"12.5\",\"code\":0,\"milliseconds\":2.000,\"confidence\":0.9812,\"corners\":" +
             corners + "}\n"},
        {Format::json, true,
         "{\"file\":\"a.png\",\"text\":\"12.5\",\"code\":0,\"milliseconds\":2.000,\"confidence\":0.9812,\"corners\":" +
             corners + ",\"readings\":[{\"text\":\"12.5\",\"confidence\":0.9812,\"corners\":" + corners +
             "},{\"text\":\"7\",\"confidence\":0.5000,\"corners\":[[0.0,0.0],[8.0,0.0],[8.0,16.0],[0.0,16.0]]}]}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatOutcome(c.format, false, c.all, "a.png", outcome), c.printed);
    EXPECT_EQ(formatOutcome(Format::text, true, true, "a.png", outcome), "12.5 (0.98), 7 (0.50)\n");
}

TEST(OutputFormat, EveryReadingOfAnImageWithoutOneIsAnEmptyList) {
    const host::Outcome none{host::Status::noNumber, "", 1.0, ""};
    const host::Outcome bad{host::Status::badInput, "", 0.0, "empty file"};
    EXPECT_EQ(formatOutcome(Format::text, false, true, "a.png", none), "a.png:\n");
    EXPECT_EQ(formatOutcome(Format::text, false, true, "a.png", bad), "");
    // The row keeps its empty rank field, so it has seven columns like the header for every
    // reading.
    EXPECT_EQ(formatOutcome(Format::tsv, false, true, "a.png", none), "a.png\t\t1\t1.000\t\t\t\n");
    EXPECT_EQ(formatOutcome(Format::tsv, false, true, "a.png", bad), "a.png\t\t3\t0.000\t\t\t\n");
    EXPECT_EQ(formatOutcome(Format::json, false, true, "a.png", bad),
              "{\"file\":\"a.png\",\"text\":\"\",\"code\":3,\"milliseconds\":0.000,\"confidence\":null,"
              "\"corners\":null,\"readings\":[],\"error\":\"empty file\"}\n");
    // A reading without a measurement is still listed, with null for its confidence and corners
    // and not with zeros.
    const host::Outcome exact{host::Status::read, "42", 1.0, "", {{"42"}}};
    EXPECT_EQ(formatOutcome(Format::json, false, true, "a.png", exact),
              "{\"file\":\"a.png\",\"text\":\"42\",\"code\":0,\"milliseconds\":1.000,\"confidence\":null,"
              "\"corners\":null,\"readings\":[{\"text\":\"42\",\"confidence\":null,\"corners\":null}]}\n");
    EXPECT_EQ(formatOutcome(Format::tsv, false, true, "a.png", exact), "a.png\t42\t0\t1.000\t\t\t1\n");
}

TEST(RefuseUnsure, DropsTheReadingsBelowTheMinimumAndTheNumberWithTheBest) {
    const host::Outcome outcome = measuredOutcome();
    // The minimum is inclusive: 0.5 keeps the reading at 0.5, and 0.98125f keeps the one with that
    // very value. Once the best is dropped, the text is emptied and the status turns to noNumber,
    // as at 0.99.
    const struct {
        float minimum;
        std::string text;
        host::Status status;
        size_t readings;
    } cases[] = {
        {0.0f, "12.5", host::Status::read, 2},     {0.5f, "12.5", host::Status::read, 2},
        {0.6f, "12.5", host::Status::read, 1},     {0.98125f, "12.5", host::Status::read, 1},
        {0.99f, "", host::Status::noNumber, 0},    {1.0f, "", host::Status::noNumber, 0},
    };
    for (const auto& c : cases) {
        const host::Outcome kept = host::refuseUnsure(outcome, c.minimum);
        EXPECT_EQ(kept.text, c.text) << c.minimum;
        EXPECT_EQ(kept.status, c.status) << c.minimum;
        EXPECT_EQ(kept.readings.size(), c.readings) << c.minimum;
        EXPECT_EQ(kept.milliseconds, outcome.milliseconds);
    }
    const host::Outcome exact{host::Status::read, "42", 1.0, "", {{"42"}}};
    EXPECT_EQ(host::refuseUnsure(exact, 1.0f).text, "42") << "a reading that is not measured is never refused";
    const host::Outcome bad{host::Status::badInput, "", 0.0, "empty file"};
    // A failed input stays a failure; refusal must not turn it into an image without a number.
    EXPECT_EQ(host::refuseUnsure(bad, 1.0f).status, host::Status::badInput);
}

// Compares the floats for equality without a tolerance, since sending must not change them. The
// size check comes first and leaves the function on failure, so the loop cannot index past the end
// of the received list.
void expectSameReadings(const std::vector<host::Reading>& received, const std::vector<host::Reading>& sent) {
    ASSERT_EQ(received.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(received[i].text, sent[i].text);
        EXPECT_EQ(received[i].measured, sent[i].measured);
        EXPECT_EQ(received[i].confidence, sent[i].confidence);
        EXPECT_EQ(received[i].corners, sent[i].corners);
    }
}

TEST(WorkerMessages, AnOutcomeComesBackAsItWasSent) {
    host::Outcome measured = measuredOutcome();
    // Adds an unmeasured reading, so that both kinds travel in one message.
    measured.readings.push_back({"3"});
    // The length 9 is given because the text holds a zero byte, at which a plain C string would
    // end. The first outcome pairs bad input with a text, a mix that shows each field is carried
    // by itself and not derived from the status.
    for (const host::Outcome& sent : {host::Outcome{host::Status::badInput, "7.25", 12.5, std::string("with\0zero", 9)}, measured}) {
        size_t index = 0;
        host::Outcome received;
        ASSERT_TRUE(host::decodeOutcome(host::encodeOutcome(41, sent), index, received));
        EXPECT_EQ(index, 41u);
        EXPECT_EQ(received.status, sent.status);
        EXPECT_EQ(received.text, sent.text);
        EXPECT_EQ(received.milliseconds, sent.milliseconds);
        EXPECT_EQ(received.message, sent.message);
        expectSameReadings(received.readings, sent.readings);
    }
    size_t index = 0;
    ASSERT_TRUE(host::decodeIndex(host::encodeIndex(7), index));
    EXPECT_EQ(index, 7u);
}

TEST(WorkerMessages, ACutOrPaddedMessageIsRefused) {
    const std::string whole = host::encodeOutcome(3, measuredOutcome());
    size_t index = 0;
    host::Outcome outcome;
    // Tries every shorter length, the empty message included, so a cut inside any field or between
    // two fields has to be noticed.
    for (size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(host::decodeOutcome(whole.substr(0, size), index, outcome)) << "cut to " << size;
    }
    // One byte too many is refused as well: the decoder must use up the whole message.
    EXPECT_FALSE(host::decodeOutcome(whole + "x", index, outcome));
    EXPECT_FALSE(host::decodeIndex(host::encodeIndex(3) + "x", index));
}

// The bar is 30 characters wide. At 10 of 40 the share is 7.5, cut to 7 signs before the arrow.
// Ten images in 5 s make 0.5 s each, so the 30 left take 15 s. With none done there is no rate to
// estimate from, and when finished nothing is left, so both lines go without a time.
TEST(ProgressLine, ShowsTheShareDoneAndTheTimeLeft) {
    EXPECT_EQ(progressLine(0, 40, 0.0), "[>                             ] 0/40   0%");
    EXPECT_EQ(progressLine(10, 40, 5.0), "[=======>                      ] 10/40  25% eta 15s");
    EXPECT_EQ(progressLine(40, 40, 9.0), "[==============================] 40/40 100%");
}

}  // namespace
}  // namespace readout::cli
