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

// Words drawn instead of a number stand where it would, from its left on its baseline, no taller than its digits
// (ascenders and descenders aside), and the box returned holds all of their ink.
TEST(DrawWordsInstead, DrawsWordsWhereTheNumberWouldStandAndBoundsThem) {
    int drawn = 0;
    for (uint64_t i = 0; i < 60; ++i) {
        RandomSource random(i);
        const RowLook look = randomRowLook(random, PointInk::sometimesFaint);
        const NumberInk ink = drawNumberInk("888", look, cvRound(look.digitHeight * 1.6));
        cv::Mat labels = cv::Mat::zeros(ink.lit.size(), CV_8U);
        const cv::Rect words = drawWordsInstead(labels, ink, look, random);
        if (words.empty()) continue;
        ++drawn;
        EXPECT_EQ(cv::countNonZero(labels), cv::countNonZero(labels(words))) << i;
        EXPECT_NEAR(words.x, ink.box.x, look.digitHeight * 0.3) << i;
        EXPECT_LE(words.height, look.digitHeight * 1.4) << i;
        EXPECT_GT(words.br().y, ink.box.br().y - look.digitHeight * 0.3) << i;
    }
    EXPECT_GT(drawn, 50);
}

}  // namespace
}  // namespace readout::train
