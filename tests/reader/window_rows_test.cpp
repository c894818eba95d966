#include "window_rows.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "cut_row.h"
#include "image_row.h"
#include "read_image.h"
#include "support/meter_scenes.h"

namespace readout::reader {
namespace {

bool inside(const std::array<cv::Point2f, 4>& corners, cv::Point2f point) {
    const std::vector<cv::Point2f> polygon(corners.begin(), corners.end());
    return cv::pointPolygonTest(polygon, point, false) >= 0;
}

// Also in a photo twice as large, where the windows are looked for in a smaller copy and the row is cut from the
// photo itself: the corners, the cut and the height are the large photo's.
TEST(WindowRows, CutsTheDisplaysDigitRowLevelWithItsCornersInThePhoto) {
    for (const double tilt : {0.0, 9.0}) {
        for (const double size : {1.0, 2.0}) {
            testing::MeterScene scene;
            scene.tiltDegrees = tilt;
            cv::Mat photo = testing::renderMeterScene(scene);
            cv::resize(photo, photo, cv::Size(), size, size, cv::INTER_CUBIC);
            ASSERT_EQ(std::max(photo.cols, photo.rows) > windowSearchSide, size > 1.0);
            const cv::RotatedRect window = testing::meterWindow(scene);
            const double digitHeight = scene.digitHeight * size;
            const std::vector<Row> rows = windowRows(photo);
            ASSERT_FALSE(rows.empty()) << tilt << " " << size;
            const Row& row = rows.front();
            EXPECT_TRUE(inside(row.corners, window.center * static_cast<float>(size))) << tilt << " " << size;
            // Level: the top edge runs as the window's long side does.
            const cv::Point2f top = row.corners[1] - row.corners[0];
            EXPECT_NEAR(std::atan2(top.y, top.x) * 180 / CV_PI, tilt, 2.0) << size;
            // Cut with a margin around the digits; the cut is the corners' rectangle, scaled down to the
            // recogniser's side of things when taller than maxCutHeight.
            const double cornerHeight = cv::norm(row.corners[3] - row.corners[0]);
            const double cornerWidth = cv::norm(row.corners[1] - row.corners[0]);
            EXPECT_GT(cornerHeight, digitHeight) << tilt << " " << size;
            EXPECT_LT(cornerHeight, 2 * digitHeight) << tilt << " " << size;
            EXPECT_NEAR(row.image.rows, std::min(cornerHeight, maxCutHeight), 1.0) << tilt << " " << size;
            EXPECT_NEAR(static_cast<double>(row.image.cols) / row.image.rows, cornerWidth / cornerHeight,
                        0.03 * cornerWidth / cornerHeight) << tilt << " " << size;
            EXPECT_GT(row.image.cols, row.image.rows);
            // The height its characters stand, for weighing its reading against others.
            EXPECT_NEAR(row.textHeight, digitHeight, 0.25 * digitHeight) << tilt << " " << size;
        }
    }
}

TEST(WindowRows, CornersOfALyingRectangleGoRoundFromTopLeft) {
    const std::array<cv::Point2f, 4> c = cornersOf(cv::RotatedRect({50, 20}, {40, 10}, 0));
    EXPECT_EQ(c[0], cv::Point2f(30, 15));
    EXPECT_EQ(c[1], cv::Point2f(70, 15));
    EXPECT_EQ(c[2], cv::Point2f(70, 25));
    EXPECT_EQ(c[3], cv::Point2f(30, 25));
}

TEST(ImageAsRow, IsTheWholeImageAndAWideOneNarrowedToo) {
    const struct {
        cv::Size size;
        size_t rows;
    } cases[] = {{{200, 31}, 3}, {{124, 31}, 3}, {{123, 31}, 1}, {{31, 200}, 1}};
    for (const auto& c : cases) {
        const cv::Mat grey(c.size, CV_8U, cv::Scalar(1));
        const std::vector<Row> rows = imageAsRow(grey);
        ASSERT_EQ(rows.size(), c.rows) << c.size;
        EXPECT_EQ(rows[0].image.data, grey.data);
        for (const Row& row : rows) {
            EXPECT_EQ(row.corners[2], cv::Point2f(c.size.width, c.size.height)) << "over the whole image";
            EXPECT_EQ(row.textHeight, 0.0f) << "the image read whole tells no height";
        }
        for (size_t i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].image.rows, c.size.height);
            EXPECT_NEAR(rows[i].image.cols, narrowedWidthShares.at(i - 1) * c.size.width, 0.5);
        }
    }
    const cv::Mat grey(31, 200, CV_8U, cv::Scalar(1));
    const std::vector<RowSource> sources = rowSourcesWith(nullptr);
    ASSERT_EQ(sources.size(), 2u) << "without a finder: the image, then its windows";
    EXPECT_EQ(sources.front()(grey).at(0).image.data, grey.data);
}

}  // namespace
}  // namespace readout::reader
