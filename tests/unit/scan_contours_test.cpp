#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "regions/scan_contours.h"

namespace readout::testing {
namespace {

cv::Mat blank(int cols = 60, int rows = 40) { return cv::Mat(rows, cols, CV_8UC1, cv::Scalar(0)); }

std::vector<cv::Rect> rectsOf(const std::vector<ContourBox>& boxes) {
    std::vector<cv::Rect> rects;
    for (const ContourBox& box : boxes) rects.push_back(box.rect);
    return rects;
}

TEST(ScanContours, ListsBlobsInReverseOfTheRasterOrderInWhichTheyAreFirstMet) {
    cv::Mat image = blank();
    const cv::Rect leftTop(5, 5, 4, 4), rightTop(20, 5, 4, 4), lower(2, 12, 4, 4), lowest(40, 30, 3, 3);
    for (const cv::Rect& r : {leftTop, rightTop, lower, lowest}) image(r).setTo(255);

    for (int mode : {cv::RETR_EXTERNAL, cv::RETR_LIST}) {
        EXPECT_EQ(rectsOf(scanContours(image, false, mode)), (std::vector<cv::Rect>{lowest, lower, rightTop, leftTop}))
            << "mode " << mode;
    }
}

TEST(ScanContours, MeasuresEachContour) {
    const struct {
        const char* name;
        cv::Rect blob;
        double area, fillRatio, aspectRatio;
    } cases[] = {
        {"10 x 10 square", {10, 10, 10, 10}, 81.0, 0.81, 1.0},
        {"9 x 9 square", {10, 10, 9, 9}, 64.0, 64.0 / 81.0, 1.0},
        {"single pixel", {17, 9, 1, 1}, 0.0, 0.0, 1.0},
        {"horizontal line of 7", {12, 20, 7, 1}, 0.0, 0.0, 7.0},
        {"vertical line of 5", {30, 4, 1, 5}, 0.0, 0.0, 0.2},
        {"wide rectangle", {3, 3, 30, 6}, 29.0 * 5.0, 145.0 / 180.0, 5.0},
    };
    for (const auto& c : cases) {
        cv::Mat image = blank();
        image(c.blob).setTo(255);
        const std::vector<ContourBox> boxes = scanContours(image, false, cv::RETR_EXTERNAL);
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].rect, c.blob) << c.name;
        EXPECT_DOUBLE_EQ(boxes[0].area, c.area) << c.name;
        EXPECT_DOUBLE_EQ(boxes[0].fillRatio, c.fillRatio) << c.name;
        EXPECT_DOUBLE_EQ(boxes[0].aspectRatio, c.aspectRatio) << c.name;
    }
}

TEST(ScanContours, NineByNineSquareFallsJustBelowFourFifths) {
    cv::Mat image = blank();
    image(cv::Rect(10, 10, 9, 9)).setTo(255);
    EXPECT_LT(scanContours(image, false, cv::RETR_EXTERNAL).at(0).fillRatio, 0.8);
}

TEST(ScanContours, HoleIsListedBeforeItsOuterContourInListModeOnly) {
    cv::Mat image = blank();
    const cv::Rect outer(10, 10, 20, 15), hole(15, 15, 6, 5);
    image(outer).setTo(255);
    image(hole).setTo(0);

    const std::vector<ContourBox> external = scanContours(image, false, cv::RETR_EXTERNAL);
    ASSERT_EQ(external.size(), 1u);
    EXPECT_EQ(external[0].rect, outer);

    const std::vector<ContourBox> all = scanContours(image, false, cv::RETR_LIST);
    ASSERT_EQ(all.size(), 2u);
    // The hole's contour runs through the foreground pixels around it.
    EXPECT_EQ(all[0].rect, cv::Rect(14, 14, 8, 7));
    EXPECT_EQ(all[1].rect, outer);
}

TEST(ScanContours, EmptyForegroundGivesNoBoxes) {
    EXPECT_TRUE(scanContours(blank(), false, cv::RETR_EXTERNAL).empty());
    EXPECT_TRUE(scanContours(blank(), false, cv::RETR_LIST).empty());
    const cv::Mat white(30, 20, CV_8UC1, cv::Scalar(255));
    EXPECT_TRUE(scanContours(white, true, cv::RETR_EXTERNAL).empty());
    EXPECT_TRUE(scanContours(white, true, cv::RETR_LIST).empty());
}

TEST(ScanContours, ClearsTheFrameOfAWhiteImage) {
    const cv::Size sizes[] = {{3, 3}, {4, 7}, {10, 6}, {40, 20}};
    for (const cv::Size& size : sizes) {
        const cv::Mat white(size, CV_8UC1, cv::Scalar(255));
        const std::vector<ContourBox> boxes = scanContours(white, false, cv::RETR_EXTERNAL);
        ASSERT_EQ(boxes.size(), 1u) << size;
        EXPECT_EQ(boxes[0].rect, cv::Rect(1, 1, size.width - 2, size.height - 2)) << size;
        EXPECT_DOUBLE_EQ(boxes[0].area, (size.width - 3) * (size.height - 3)) << size;
    }
}

TEST(ScanContours, BlobOnTheEdgeIsTracedOnePixelInside) {
    const struct {
        cv::Rect blob, traced;
    } cases[] = {
        {{0, 5, 10, 10}, {1, 5, 9, 10}},     // left edge
        {{50, 5, 10, 10}, {50, 5, 9, 10}},   // right edge
        {{20, 0, 8, 6}, {20, 1, 8, 5}},      // top edge
        {{20, 35, 8, 5}, {20, 35, 8, 4}},    // bottom edge
        {{0, 0, 5, 5}, {1, 1, 4, 4}},        // corner
    };
    for (const auto& c : cases) {
        cv::Mat image = blank();
        image(c.blob).setTo(255);
        const std::vector<ContourBox> boxes = scanContours(image, false, cv::RETR_EXTERNAL);
        ASSERT_EQ(boxes.size(), 1u) << c.blob;
        EXPECT_EQ(boxes[0].rect, c.traced) << c.blob;
    }
}

TEST(ScanContours, InvertTracesTheZeroPixels) {
    cv::Mat image(30, 40, CV_8UC1, cv::Scalar(255));
    const cv::Rect dark(10, 8, 6, 12);
    image(dark).setTo(0);

    EXPECT_EQ(rectsOf(scanContours(image, true, cv::RETR_LIST)), (std::vector<cv::Rect>{dark}));
    EXPECT_EQ(rectsOf(scanContours(image, false, cv::RETR_EXTERNAL)),
              (std::vector<cv::Rect>{cv::Rect(1, 1, 38, 28)}));
    EXPECT_EQ(rectsOf(scanContours(image, false, cv::RETR_LIST)),
              (std::vector<cv::Rect>{cv::Rect(9, 7, 8, 14), cv::Rect(1, 1, 38, 28)}));
}

TEST(ScanContours, LeavesTheInputUnchanged) {
    cv::Mat image(30, 40, CV_8UC1);
    cv::randu(image, 0, 2);
    image *= 255;
    image.row(0).setTo(255);
    image.col(39).setTo(255);
    const cv::Mat before = image.clone();
    for (bool invert : {false, true}) {
        for (int mode : {cv::RETR_EXTERNAL, cv::RETR_LIST}) {
            scanContours(image, invert, mode);
            EXPECT_EQ(cv::countNonZero(image != before), 0) << "invert " << invert << ", mode " << mode;
        }
    }
}

// The scan written plainly: a frame-cleared copy traced by cv::findContours and measured by OpenCV.
std::vector<ContourBox> plainScan(const cv::Mat& image, bool invert, int mode) {
    cv::Mat work;
    if (invert) {
        cv::bitwise_not(image, work);
    } else {
        work = image.clone();
    }
    work.row(0).setTo(0);
    work.row(work.rows - 1).setTo(0);
    work.col(0).setTo(0);
    work.col(work.cols - 1).setTo(0);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(work, contours, mode, cv::CHAIN_APPROX_SIMPLE, cv::Point(0, 0));
    std::vector<ContourBox> boxes;
    for (const auto& contour : contours) {
        ContourBox box;
        box.rect = cv::boundingRect(contour);
        box.area = cv::contourArea(contour, false);
        box.fillRatio = box.area / static_cast<double>(box.rect.width * box.rect.height);
        box.aspectRatio = static_cast<double>(box.rect.width) / static_cast<double>(box.rect.height);
        boxes.push_back(box);
    }
    return boxes;
}

// Speckle, blobs with holes, rings and lines, on 0/255 or on any grey levels.
cv::Mat randomScene(cv::RNG& rng, int cols, int rows) {
    cv::Mat image(rows, cols, CV_8UC1, cv::Scalar(0));
    cv::Mat noise(rows, cols, CV_8UC1);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    const int density = rng.uniform(0, 256);
    image.setTo(255, noise < density);
    for (int k = rng.uniform(0, 12); k > 0; --k) {
        const cv::Point centre(rng.uniform(-5, cols + 5), rng.uniform(-5, rows + 5));
        const int value = rng.uniform(0, 2) * 255;
        switch (rng.uniform(0, 3)) {
            case 0:
                cv::circle(image, centre, rng.uniform(1, 30), cv::Scalar(value), rng.uniform(-1, 4));
                break;
            case 1:
                cv::rectangle(image, cv::Rect(centre, cv::Size(rng.uniform(1, 40), rng.uniform(1, 40))),
                              cv::Scalar(value), rng.uniform(-1, 4));
                break;
            default:
                cv::line(image, centre, {rng.uniform(0, cols), rng.uniform(0, rows)}, cv::Scalar(value),
                         rng.uniform(1, 3));
        }
    }
    if (rng.uniform(0, 4) == 0) image.setTo(rng.uniform(1, 255), image == 255);  // foreground of another level
    return image;
}

TEST(ScanContours, MatchesFindContoursOnAFrameClearedCopy) {
    cv::RNG rng(424242);
    for (int trial = 0; trial < 400; ++trial) {
        const int cols = trial < 20 ? 1 + trial % 5 : rng.uniform(3, 160);
        const int rows = trial < 20 ? 1 + trial / 5 : rng.uniform(3, 120);
        const cv::Mat scene = randomScene(rng, cols + 4, rows + 4);
        const cv::Mat image = scene(cv::Rect(2, 2, cols, rows));  // a view, as the region stages pass
        for (bool invert : {false, true}) {
            for (int mode : {cv::RETR_EXTERNAL, cv::RETR_LIST, cv::RETR_CCOMP, cv::RETR_TREE}) {
                const std::vector<ContourBox> expected = plainScan(image, invert, mode);
                const std::vector<ContourBox> actual = scanContours(image, invert, mode);
                ASSERT_EQ(actual.size(), expected.size()) << "trial " << trial << ", mode " << mode;
                for (size_t i = 0; i < actual.size(); ++i) {
                    ASSERT_EQ(actual[i].rect, expected[i].rect) << "trial " << trial << ", box " << i;
                    ASSERT_EQ(actual[i].area, expected[i].area) << "trial " << trial << ", box " << i;
                    ASSERT_EQ(std::memcmp(&actual[i].fillRatio, &expected[i].fillRatio, sizeof(double)), 0);
                    ASSERT_EQ(actual[i].aspectRatio, expected[i].aspectRatio);
                }
            }
        }
    }
}

}  // namespace
}  // namespace readout::testing
