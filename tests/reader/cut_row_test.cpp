#include "cut_row.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "cut_window.h"

namespace readout::reader {
namespace {

// A photo with a tilted bar of stripes: what a cut must keep in place whatever its scale.
cv::Mat stripedPhoto() {
    cv::Mat photo(1200, 1600, CV_8U, cv::Scalar(200));
    for (int x = 300; x < 1300; x += 100) cv::rectangle(photo, cv::Rect(x, 400, 40, 300), cv::Scalar(30), cv::FILLED);
    cv::Mat turned;
    cv::warpAffine(photo, turned, cv::getRotationMatrix2D({800, 550}, 10, 1.0), photo.size(), cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    return turned;
}

TEST(CutRow, CutsATallRowAtTheRecognisersScaleWithItsContentInPlace) {
    const cv::Mat photo = stripedPhoto();
    const cv::RotatedRect row({800, 550}, {1100, 360}, -10);
    const cv::Mat cut = cutRow(photo, row);
    ASSERT_EQ(cut.rows, static_cast<int>(maxCutHeight));
    EXPECT_NEAR(cut.cols, 1100 * maxCutHeight / 360, 1.0);
    cv::Mat full, shrunk;
    full = scan::cutLevelled(photo, row);
    cv::resize(full, shrunk, cut.size(), 0, 0, cv::INTER_AREA);
    cv::Mat difference;
    cv::absdiff(cut, shrunk, difference);
    EXPECT_LT(cv::mean(difference)[0], 6.0);
    // The stripes stand upright in the cut: each column is all dark or all light in the middle.
    const cv::Mat middle = cut.rowRange(cut.rows / 4, 3 * cut.rows / 4);
    int darkColumns = 0;
    for (int x = 0; x < middle.cols; ++x) {
        double least, most;
        cv::minMaxLoc(middle.col(x), &least, &most);
        if (most < 100) ++darkColumns;
    }
    EXPECT_GT(darkColumns, 10 * 40 * maxCutHeight / 360 * 0.6);
}

TEST(CutRow, CutsARowNoTallerThanTheLimitAtThePhotosOwnScale) {
    const cv::Mat photo = stripedPhoto();
    const cv::RotatedRect row({800, 550}, {400, 80}, -10);
    EXPECT_EQ(cv::norm(cutRow(photo, row), scan::cutLevelled(photo, row), cv::NORM_INF), 0.0);
    EXPECT_EQ(cutRow(photo, row).size(), cv::Size(400, 80));
    // Upright rectangles are cut lying, as the scan layer cuts them.
    EXPECT_EQ(cutRow(photo, cv::RotatedRect({800, 550}, {360, 1100}, 80)).rows, static_cast<int>(maxCutHeight));
}

}  // namespace
}  // namespace readout::reader
