#include "found_rows.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "finder_input.h"

namespace readout::reader {
namespace {

// Maps of cells with a core band drawn along a line of cells (cell coordinates), and the log height of a row of
// `height` finder pixels everywhere.
struct Maps {
    cv::Mat scores, logHeights;
};

Maps mapsWith(const cv::Size& cells, double height) {
    return {cv::Mat::zeros(cells, CV_32F),
            cv::Mat(cells, CV_32F, cv::Scalar(std::log(height / finderStride)))};
}

void drawCore(Maps& maps, cv::Point from, cv::Point to, int thickness, float score) {
    cv::line(maps.scores, from, to, cv::Scalar(score), thickness, cv::LINE_8);
}

TEST(RowsOfMaps, ALevelCoreGivesItsRowInThePhotosPixels) {
    Maps maps = mapsWith({40, 30}, 32.0);
    drawCore(maps, {10, 15}, {29, 15}, 1, 0.9f);
    const std::vector<FoundRow> rows = rowsOfMaps(maps.scores, maps.logHeights, 0.5);
    ASSERT_EQ(rows.size(), 1u);
    const FoundRow& row = rows[0];
    EXPECT_NEAR(row.score, 0.9f, 1e-5);
    EXPECT_NEAR(row.box.angle, 0.0f, 1e-3);
    // Cells 10..29 centre on 84..236 finder pixels; half a cell and a quarter of the height beyond either end.
    EXPECT_NEAR(row.box.size.width, (236 - 84 + finderStride + 2 * rowCoreEndInset * 32.0) / 0.5, 1e-2);
    EXPECT_NEAR(row.box.size.height, 32.0 / 0.5, 1e-2);
    EXPECT_NEAR(row.box.center.x, (84 + 236) / 2.0 / 0.5, 1e-2);
}

TEST(RowsOfMaps, FollowsATiltedCoreAndOrdersRowsByScore) {
    Maps maps = mapsWith({80, 40}, 24.0);
    drawCore(maps, {5, 10}, {45, 10 + 7}, 1, 0.7f);  // about 10 degrees down to the right
    drawCore(maps, {5, 30}, {40, 30}, 1, 0.95f);
    const std::vector<FoundRow> rows = rowsOfMaps(maps.scores, maps.logHeights, 1.0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0].score, 0.95f, 1e-5);
    EXPECT_NEAR(rows[0].box.angle, 0.0f, 1e-3);
    EXPECT_NEAR(rows[1].box.angle, std::atan(7.0 / 40.0) * 180.0 / CV_PI, 1.5);
}

// Two rows stacked closely join into one core four cells thick, their sure cores two cells apart: a core that thick
// is two rows when the finder says its rows are 16 pixels high, one when it says 64.
TEST(RowsOfMaps, SplitsStackedRowsJoinedIntoOneCoreWhereTheFinderIsSurest) {
    const struct {
        double height;
        size_t rows;
    } cases[] = {{16.0, 2}, {64.0, 1}};
    for (const auto& c : cases) {
        Maps maps = mapsWith({40, 30}, c.height);
        drawCore(maps, {5, 10}, {30, 10}, 1, 0.95f);
        drawCore(maps, {5, 11}, {30, 11}, 1, 0.6f);
        drawCore(maps, {5, 12}, {30, 12}, 1, 0.6f);
        drawCore(maps, {5, 13}, {30, 13}, 1, 0.9f);
        const std::vector<FoundRow> rows = rowsOfMaps(maps.scores, maps.logHeights, 1.0);
        ASSERT_EQ(rows.size(), c.rows) << c.height;
        if (c.rows == 2) {
            EXPECT_NEAR(rows[0].box.center.y, 10.5 * finderStride, 1e-3);
            EXPECT_NEAR(rows[0].score, 0.95f, 1e-5);
            EXPECT_NEAR(rows[1].box.center.y, 13.5 * finderStride, 1e-3);
        } else {
            EXPECT_NEAR(rows[0].box.center.y, 12.0 * finderStride, 1.0) << "one row across both";
        }
    }
}

// A row 32 finder pixels high parted into pieces by wide gaps between its digits: a piece at cells 5..12 of line
// 15 reaches 32..112 finder pixels with its ends, one at 16..30 reaches 120..256.
TEST(RowsOfMaps, JoinsPiecesOfOneRowIntoOneMoreRow) {
    const struct {
        const char* what;
        int secondFrom, secondTo, secondLine;
        double secondHeight;
        size_t rows;
    } cases[] = {{"on one line", 16, 30, 15, 32.0, 3},
                 {"a row below", 16, 30, 19, 32.0, 2},
                 {"further along than a row's height", 22, 35, 15, 32.0, 2},
                 {"half as high", 16, 30, 15, 16.0, 2}};
    for (const auto& c : cases) {
        Maps maps = mapsWith({40, 30}, 32.0);
        drawCore(maps, {5, 15}, {12, 15}, 1, 0.9f);
        drawCore(maps, {c.secondFrom, c.secondLine}, {c.secondTo, c.secondLine}, 1, 0.8f);
        maps.logHeights(cv::Rect(c.secondFrom, 0, c.secondTo - c.secondFrom + 1, 30))
            .setTo(std::log(c.secondHeight / finderStride));
        const std::vector<FoundRow> rows = rowsOfMaps(maps.scores, maps.logHeights, 1.0);
        ASSERT_EQ(rows.size(), c.rows) << c.what;
        if (c.rows != 3) continue;
        EXPECT_NEAR(rows[1].box.size.width, 256 - 32, 1e-2) << "the joined row, as sure as its cells";
        EXPECT_NEAR(rows[1].box.center.x, (256 + 32) / 2.0, 1e-2);
        EXPECT_NEAR(rows[1].score, (8 * 0.9f + 15 * 0.8f) / 23, 1e-5);
    }
}

TEST(RowsOfMaps, JoinsAChainOfPiecesIntoOneRow) {
    Maps maps = mapsWith({60, 30}, 32.0);
    for (int from : {5, 16, 27}) drawCore(maps, {from, 15}, {from + 7, 15}, 1, 0.9f);
    const std::vector<FoundRow> rows = rowsOfMaps(maps.scores, maps.logHeights, 1.0);
    ASSERT_EQ(rows.size(), 4u);
    const auto widest = std::max_element(rows.begin(), rows.end(), [](const FoundRow& a, const FoundRow& b) {
        return a.box.size.width < b.box.size.width;
    });
    EXPECT_NEAR(widest->box.size.width, (27 + 7 - 5) * finderStride + finderStride + 2 * rowCoreEndInset * 32, 1e-2);
}

TEST(RowsOfMaps, BoundsTheHeightByTheCoresThicknessAndFindsNothingInAnEmptyMap) {
    Maps maps = mapsWith({40, 30}, 400.0);  // far taller than a one-cell core can be the middle half of
    EXPECT_TRUE(rowsOfMaps(maps.scores, maps.logHeights, 1.0).empty());
    drawCore(maps, {5, 10}, {30, 10}, 1, 0.8f);
    const std::vector<FoundRow> rows = rowsOfMaps(maps.scores, maps.logHeights, 1.0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].box.size.height, maxHeightFactor * finderStride / rowCoreHeight, 1e-3);
}

TEST(RowsOfMaps, KeepsTheBestRowsOnly) {
    Maps maps = mapsWith({40, 4 * foundRowLimit + 8}, 16.0);
    for (int r = 0; r < foundRowLimit + 2; ++r) drawCore(maps, {2, 2 + 3 * r}, {20, 2 + 3 * r}, 1, 0.6f + 0.04f * r);
    const std::vector<FoundRow> rows = rowsOfMaps(maps.scores, maps.logHeights, 1.0);
    ASSERT_EQ(rows.size(), static_cast<size_t>(foundRowLimit));
    EXPECT_NEAR(rows.back().score, 0.6f + 0.04f * 2, 1e-5) << "the two least sure rows are left out";
}

}  // namespace
}  // namespace readout::reader
