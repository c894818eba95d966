#include "render_segments.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace readout::train {
namespace {

struct SegmentProbe {
    char name;
    cv::Point2f centre;  // in an upright 30 x 56 cell with 7-pixel segments
};

const SegmentProbe probes[] = {
    {'a', {15, 3.5f}}, {'b', {26.5f, 15}}, {'c', {26.5f, 41}}, {'d', {15, 52.5f}},
    {'e', {3.5f, 41}}, {'f', {3.5f, 15}}, {'g', {15, 28}},
};

TEST(DrawSegmentDigit, LightsExactlyTheDigitsSegments) {
    const struct {
        int digit;
        const char* lit;
    } cases[] = {{0, "abcdef"}, {1, "bc"}, {2, "abdeg"}, {3, "abcdg"}, {4, "bcfg"},
                 {5, "acdfg"},  {6, "acdefg"}, {7, "abc"}, {8, "abcdefg"}, {9, "abcdfg"}};
    SegmentStyle style;  // the defaults: 30 x 56, 7-pixel segments, no slant
    for (const auto& c : cases) {
        cv::Mat lit = cv::Mat::zeros(70, 50, CV_8U), ghost = cv::Mat::zeros(70, 50, CV_8U);
        drawSegmentDigit(lit, ghost, c.digit, {5, 5}, style);
        for (const SegmentProbe& p : probes) {
            const cv::Point at(cvRound(p.centre.x + 5), cvRound(p.centre.y + 5));
            const bool shouldLight = std::string(c.lit).find(p.name) != std::string::npos;
            EXPECT_EQ(lit.at<uchar>(at) > 128, shouldLight) << c.digit << " segment " << p.name;
            EXPECT_EQ(ghost.at<uchar>(at) > 128, !shouldLight) << c.digit << " ghost " << p.name;
        }
    }
}

TEST(DrawSegmentDigit, ReturnsTheBoxOfTheLitInk) {
    SegmentStyle style;
    cv::Mat lit = cv::Mat::zeros(70, 50, CV_8U), ghost = cv::Mat::zeros(70, 50, CV_8U);
    const std::vector<cv::Point2f> corners = drawSegmentDigit(lit, ghost, 1, {5, 5}, style);
    const cv::Rect box = cv::boundingRect(corners);
    const cv::Rect ink = cv::boundingRect(lit > 128);
    // A '1' lights only the right-hand segments: its box is narrow and on the right of the cell.
    EXPECT_LE(std::abs(box.x - ink.x), 1);
    EXPECT_LE(std::abs(box.width - ink.width), 2);
    EXPECT_LE(std::abs(box.height - ink.height), 2);
    EXPECT_GT(box.x, 5 + 15);
}

TEST(DrawSegmentDigit, SlantShiftsTheTopRight) {
    SegmentStyle style;
    style.slant = 0.1;
    cv::Mat lit = cv::Mat::zeros(70, 60, CV_8U), ghost = cv::Mat::zeros(70, 60, CV_8U);
    drawSegmentDigit(lit, ghost, 8, {5, 5}, style);
    const cv::Rect top = cv::boundingRect(lit.rowRange(5, 12) > 128);
    const cv::Rect bottom = cv::boundingRect(lit.rowRange(54, 61) > 128);
    EXPECT_NEAR(top.x - bottom.x, 0.1 * 49, 2.0);
}

TEST(DrawSegmentDigit, OutlinedSegmentsKeepALighterCoreInsideTheSameBox) {
    SegmentStyle solid;
    solid.thickness = 10.0;
    SegmentStyle outlined = solid;
    outlined.hollow = 0.5;
    outlined.coreInk = 0.3;
    cv::Mat lit = cv::Mat::zeros(70, 50, CV_8U), ghost = cv::Mat::zeros(70, 50, CV_8U);
    cv::Mat solidLit = lit.clone(), solidGhost = ghost.clone();
    const std::vector<cv::Point2f> corners = drawSegmentDigit(lit, ghost, 7, {5, 5}, outlined);
    const std::vector<cv::Point2f> solidCorners = drawSegmentDigit(solidLit, solidGhost, 7, {5, 5}, solid);
    EXPECT_EQ(corners, solidCorners);
    // The top bar, 10 pixels thick: its centre line at the core's level, its edges (anti-aliased) near full ink.
    EXPECT_NEAR(lit.at<uchar>(5 + 5, 5 + 15), 255 * 0.3, 2);
    EXPECT_GT(lit.at<uchar>(5 + 1, 5 + 15), 200);
    EXPECT_GT(lit.at<uchar>(5 + 9, 5 + 15), 200);
    EXPECT_EQ(solidLit.at<uchar>(5 + 5, 5 + 15), 255);
    // Unlit segments are outlined the same way; nothing falls outside the solid digit.
    EXPECT_NEAR(ghost.at<uchar>(5 + 40, 5 + 5), 255 * 0.3, 2);  // the lower left, which a 7 leaves unlit
    EXPECT_EQ(cv::countNonZero((lit > 0) & (solidLit == 0)), 0);
}

}  // namespace
}  // namespace readout::train
