// The trainer's progress line: the bar, the share done and the time left as the elapsed time predicts it.
#include <gtest/gtest.h>

#include "progress_line.h"

namespace readout::train {
namespace {

TEST(ProgressText, ShowsTheShareDoneAndTheTimeLeftInSecondsThenMinutes) {
    const struct {
        long done, total;
        double elapsed;
        std::string text;
    } cases[] = {
        {0, 4, 0.0, "fold 1  [>                       ]  0 %"},
        {1, 4, 10.0, "fold 1  [======>                 ]  25 %  about 30 s left"},
        {1, 2, 89.5, "fold 1  [============>           ]  50 %  about 90 s left"},
        {1, 3, 60.0, "fold 1  [========>               ]  33 %  about 2 min left"},
        {4, 4, 99.0, "fold 1  [========================]  100 %"},
        {0, 0, 0.0, "fold 1  [========================]  100 %"},
    };
    for (const auto& c : cases) {
        ProgressLine line;
        line.total = c.total;
        line.done = c.done;
        line.stage = "fold 1";
        EXPECT_EQ(progressText(line, c.elapsed), c.text) << c.done << " of " << c.total;
    }
}

}  // namespace
}  // namespace readout::train
