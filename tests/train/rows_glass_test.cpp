#include "rows/row_glass.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace readout::train {
namespace {

constexpr double digitHeight = 40.0;
constexpr double contrast = 120.0;
constexpr double glass = 150.0;
const cv::Size rowSize(300, 100);

struct Mark {
    cv::Rect box;  // of its pixels that differ from the glass by at least the threshold
    double peak;   // its largest difference from the glass
    double mass;   // its differences from the glass summed
};

std::vector<Mark> marksOn(const cv::Mat& canvas, double threshold) {
    const cv::Mat difference = cv::abs(canvas - glass);
    cv::Mat labels, stats, centroids;
    const cv::Mat strong = difference >= threshold;
    const int n = cv::connectedComponentsWithStats(strong, labels, stats, centroids, 8);
    std::vector<Mark> marks;
    for (int i = 1; i < n; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        double peak = 0;
        cv::minMaxLoc(difference(box), nullptr, &peak, nullptr, nullptr, labels(box) == i);
        cv::Mat own;
        difference(box).copyTo(own, labels(box) == i);
        const double mass = cv::sum(own)[0];
        marks.push_back({box, peak, mass});
    }
    return marks;
}

// Near the baseline every speck is smaller than a point, with a fraction of its ink, and at most a share of the
// digits' contrast; elsewhere they may be larger, and none is as strong as the digits.
TEST(DrawSpecks, StaySmallerAndFainterThanAPointNearTheBaseline) {
    constexpr double baseline = 70.0, pointSize = 4.0;
    constexpr double pointInk = pointSize * pointSize * contrast;
    int drawn = 0, largeOffTheBaseline = 0;
    for (uint64_t seed = 0; seed < 400; ++seed) {
        RandomSource random(seed);
        cv::Mat canvas(rowSize, CV_32F, cv::Scalar(glass));
        if (!drawSpecks(canvas, baseline, pointSize, contrast, digitHeight, random)) continue;
        ++drawn;
        EXPECT_GT(cv::norm(canvas - glass, cv::NORM_INF), 0.0) << seed;
        for (const Mark& m : marksOn(canvas, 0.1 * contrast)) {
            EXPECT_LE(m.peak, markContrastShare * contrast + 1) << seed;
            const bool nearBaseline = m.box.br().y > baseline - pointSize - 2 && m.box.y < baseline + 2;
            if (nearBaseline) {
                EXPECT_LE(std::max(m.box.width, m.box.height), pointSize) << seed << " at " << m.box;
                EXPECT_LT(m.mass, pointInk / 4) << seed << " at " << m.box;
                EXPECT_LE(m.peak, bandContrastShare * contrast + 1) << seed << " at " << m.box;
            } else {
                largeOffTheBaseline += m.mass >= pointInk / 4;
            }
        }
    }
    EXPECT_GT(drawn, 50);
    EXPECT_GT(largeOffTheBaseline, 10);
}

// Scratches are long thin lines, never a digit's stroke nor its contrast.
TEST(DrawScratches, AreLongerThanADigitAndThinnerThanAStroke) {
    constexpr double strokeWidth = 6.0;
    const cv::Mat stroke = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(6, 6));
    int drawn = 0;
    for (uint64_t seed = 0; seed < 300; ++seed) {
        RandomSource random(seed);
        cv::Mat canvas(rowSize, CV_32F, cv::Scalar(glass));
        if (!drawScratches(canvas, contrast, digitHeight, strokeWidth, random)) continue;
        ++drawn;
        const std::vector<Mark> marks = marksOn(canvas, 1.0);
        ASSERT_FALSE(marks.empty()) << seed;
        for (const Mark& m : marks) {
            EXPECT_LE(m.peak, markContrastShare * contrast + 1) << seed;
        }
        const Mark& longest = *std::max_element(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
            return std::hypot(a.box.width, a.box.height) < std::hypot(b.box.width, b.box.height);
        });
        // It crosses the row: from its middle half to the edge or farther than a digit.
        EXPECT_GE(std::hypot(longest.box.width, longest.box.height), 0.75 * digitHeight) << seed;
        cv::Mat eroded;
        cv::erode(cv::abs(canvas - glass) >= 1.0, eroded, stroke);
        EXPECT_EQ(cv::countNonZero(eroded), 0) << seed << ": a scratch as wide as a stroke";
    }
    EXPECT_GT(drawn, 15);
}

}  // namespace
}  // namespace readout::train
