#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "recognize/extract_components.h"

namespace readout::testing {
namespace {

std::vector<cv::Rect> rectsOf(const std::vector<ContourBox>& boxes) {
    std::vector<cv::Rect> rects;
    for (const ContourBox& box : boxes) rects.push_back(box.rect);
    return rects;
}

cv::Mat blockScene(int ground, int block, const cv::Rect& blockRect = cv::Rect(10, 8, 6, 12)) {
    cv::Mat image(30, 40, CV_8UC1, cv::Scalar(ground));
    image(blockRect).setTo(block);
    return image;
}

TEST(ExtractComponents, NeedsAValueSpanOfTwentyFour) {
    const struct {
        int ground, block;
        bool found;
    } cases[] = {
        {100, 100, false}, {100, 123, false}, {123, 100, false}, {100, 124, true}, {124, 100, true}, {0, 255, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extractComponents(blockScene(c.ground, c.block), cv::RETR_LIST).empty(), !c.found)
            << c.ground << " and " << c.block;
    }
}

TEST(ExtractComponents, DarkSideComesFirst) {
    const cv::Rect block(10, 8, 6, 12), hole(9, 7, 8, 14), ground(1, 1, 38, 28);
    // Dark block on light ground: the block, then the ground's hole around it and the ground itself.
    EXPECT_EQ(rectsOf(extractComponents(blockScene(200, 50), cv::RETR_LIST)),
              (std::vector<cv::Rect>{block, hole, ground}));
    // Light block on dark ground: the sides exchange.
    EXPECT_EQ(rectsOf(extractComponents(blockScene(50, 200), cv::RETR_LIST)),
              (std::vector<cv::Rect>{hole, ground, block}));
}

TEST(ExtractComponents, HandsTheRetrievalModeToTheScanner) {
    EXPECT_EQ(rectsOf(extractComponents(blockScene(200, 50), cv::RETR_EXTERNAL)),
              (std::vector<cv::Rect>{cv::Rect(10, 8, 6, 12), cv::Rect(1, 1, 38, 28)}));
}

TEST(ExtractComponents, DarkDigitWithAHoleGivesEveryContourOfBothSides) {
    // A dark ring (a "0") on light ground: dark side the ring and its hole; bright side the ground's hole
    // around the ring, the ground, and the light island inside the ring.
    cv::Mat image(30, 40, CV_8UC1, cv::Scalar(210));
    image(cv::Rect(10, 6, 10, 16)).setTo(40);
    image(cv::Rect(13, 10, 4, 8)).setTo(210);
    EXPECT_EQ(rectsOf(extractComponents(image, cv::RETR_LIST)),
              (std::vector<cv::Rect>{cv::Rect(12, 9, 6, 10), cv::Rect(10, 6, 10, 16),  // dark side
                                     cv::Rect(13, 10, 4, 8), cv::Rect(9, 5, 12, 18),
                                     cv::Rect(1, 1, 38, 28)}));
}

TEST(ExtractComponents, LeavesTheInputUnchanged) {
    cv::Mat image(30, 40, CV_8UC1);
    cv::randu(image, 0, 256);
    image.row(0).setTo(255);
    const cv::Mat before = image.clone();
    extractComponents(image, cv::RETR_LIST);
    EXPECT_EQ(cv::countNonZero(image != before), 0);
}

}  // namespace
}  // namespace readout::testing
