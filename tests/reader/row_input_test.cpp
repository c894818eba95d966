/*
 * Checks how a grey row becomes the recogniser's input: scaled to a fixed height, standardised to
 * zero mean as floats, then padded on the right with zeros. The width before padding is asked for
 * separately, since it tells the row's own pixels from the filling.
 */
#include "row_input.h"

#include <gtest/gtest.h>

namespace readout::reader {
namespace {

TEST(RowInput, ScalesToTheRowHeightKeepingTheAspectAndPadsToTheStride) {
    struct Case {
        cv::Size size;
        int width;   // of the row's own pixels
        int padded;
    };
    // At height 32, 200x31 scales to 206 and is padded to 208, the next multiple of 4; 10x40 would
    // give 8 and is raised to the minimum, 5000x20 would give 8000 and is held to the maximum.
    for (const Case& c : {Case{{200, 31}, 206, 208}, Case{{64, 32}, 64, 64}, Case{{10, 40}, minRowWidth, 16},
                          Case{{5000, 20}, maxRowWidth, maxRowWidth}, Case{{349, 105}, 106, 108}}) {
        const cv::Mat grey(c.size, CV_8U, cv::Scalar(100));
        EXPECT_EQ(rowInputWidth(grey), c.width) << c.size;
        const cv::Mat input = rowInput(grey);
        EXPECT_EQ(input.type(), CV_32F);
        EXPECT_EQ(input.rows, rowHeight);
        EXPECT_EQ(input.cols, c.padded) << c.size;
    }
}

TEST(RowInput, StandardisesSoThatFaintAndStrongRowsLookAlike) {
    // The ink differs from the ground by 200 levels in one and by 20 in the other, in the same
    // place.
    cv::Mat strong(32, 64, CV_8U, cv::Scalar(220)), faint(32, 64, CV_8U, cv::Scalar(140));
    strong(cv::Rect(10, 4, 8, 24)).setTo(20);
    faint(cv::Rect(10, 4, 8, 24)).setTo(120);
    const cv::Mat a = rowInput(strong), b = rowInput(faint);
    EXPECT_LT(cv::norm(a, b, cv::NORM_INF), 1e-4);
    EXPECT_NEAR(cv::mean(a)[0], 0.0, 1e-5);
    EXPECT_LT(a.at<float>(10, 12), 0.0f);  // dark ink is below the mean
}

TEST(RowInput, LeavesAFlatRowFlatAndThePaddingZero) {
    cv::Mat flat(30, 61, CV_8U, cv::Scalar(90));
    flat.at<uchar>(5, 5) = 92;  // noise of two grey levels is not stretched into a stroke
    const cv::Mat input = rowInput(flat);
    EXPECT_LT(cv::norm(input, cv::NORM_INF), 1.0);
    // Already 32 high, so it keeps its 62 columns and the last two of the 64 are padding.
    cv::Mat ink(32, 62, CV_8U, cv::Scalar(200));
    ink(cv::Rect(0, 0, 10, 32)).setTo(0);
    const cv::Mat padded = rowInput(ink);
    ASSERT_EQ(padded.cols, 64);
    EXPECT_EQ(cv::countNonZero(padded.colRange(62, 64)), 0);
}

}  // namespace
}  // namespace readout::reader
