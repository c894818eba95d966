#include "rows/row_labels.h"

#include <gtest/gtest.h>

#include "rows/row_text.h"

namespace readout::train {
namespace {

// Units, signs and legends stand beside, above or below the number and never on it; and they are drawn.
TEST(DrawRowLabels, DrawsBesideTheNumberNeverOnIt) {
    RandomSource random(11);
    int drawn = 0;
    for (int i = 0; i < 300; ++i) {
        const RowLook look = randomRowLook(random, PointInk::sometimesFaint);
        const NumberInk ink = drawNumberInk(randomRowText(random), look, cvRound(look.digitHeight * 1.6));
        cv::Mat labels = cv::Mat::zeros(ink.lit.size(), CV_8U);
        const std::string what = drawRowLabels(labels, ink, look, random);
        EXPECT_EQ(cv::countNonZero(labels(ink.box) > 60), 0) << what << " over the number, case " << i;
        if (!what.empty()) {
            EXPECT_GT(cv::countNonZero(labels), 0) << what;
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 60);
}

}  // namespace
}  // namespace readout::train
