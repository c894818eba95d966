// readout-stages, run as a developer runs it.
#include <algorithm>

#include <gtest/gtest.h>

#include "support/fixture_networks.h"
#include "support/run_program.h"
#include "support/image_files.h"
#include "support/scenes.h"

namespace readout::testing {
namespace {

// The network answers 7 whatever it is shown, so "777" for a printed "808" shows that three glyphs
// were found and classified, not that they were read correctly.
TEST(StagesTool, ListsTheStagesOfOneImage) {
    const NetworkFiles network = writeTemporaryNetwork(constantNetwork(7), "seven");
    const std::string image = writeImage(temporaryFolder() + "/panel.png", panelScene("808"));
    const ProgramRun run = runProgram(READOUT_STAGES_PROGRAM, {image, network.prototxt, network.weights});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "answer \"777\"");
    // The per-glyph lines are counted apart from the answer, so the listing must hold one verdict
    // for each of the three glyphs.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("class 7 '7'") != std::string::npos; }),
              3);
}

// A wrong number of arguments exits with 2 and the usage line; a file that cannot be used exits
// with 1 and a reason. The last case passes the prototxt as the image: it exists and opens, so the
// failure comes from decoding it.
TEST(StagesTool, SaysWhatIsWrongWithItsArguments) {
    const NetworkFiles network = writeTemporaryNetwork(constantNetwork(7), "seven");
    const std::string image = writeImage(temporaryFolder() + "/panel.png", panelScene("808"));
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    } cases[] = {
        {{image}, 2, "usage: readout-stages IMAGE PROTOTXT CAFFEMODEL"},
        {{"/no/such.png", network.prototxt, network.weights}, 1, "/no/such.png: cannot be opened"},
        {{image, "/no/such.prototxt", network.weights}, 1, "cannot read the network /no/such.prototxt"},
        {{network.prototxt, network.prototxt, network.weights}, 1, "not an image"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(READOUT_STAGES_PROGRAM, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0];
        // Both streams are searched together, so the test does not fix which of them carries the
        // message.
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    }
}

}  // namespace
}  // namespace readout::testing
