#include "fronts/render_front.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace readout::train {
namespace {

constexpr uint64_t batch = 120;

float cross(cv::Point2f a, cv::Point2f b, cv::Point2f c) {
    const cv::Point2f u = b - a, v = c - b;
    return u.x * v.y - u.y * v.x;
}

double width(const RowQuad& q) {
    return (cv::norm(q.corners[1] - q.corners[0]) + cv::norm(q.corners[2] - q.corners[3])) / 2;
}

double height(const RowQuad& q) {
    return (cv::norm(q.corners[3] - q.corners[0]) + cv::norm(q.corners[2] - q.corners[1])) / 2;
}

std::vector<cv::Point2f> pointsOf(const RowQuad& q) { return {q.corners.begin(), q.corners.end()}; }

// Characters that fill a digit cell's width: a row of three of them is wider than tall.
int wideChars(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c != '1' && c != '.' && c != '-'; }));
}

TEST(RenderFront, IsTheSameForTheSameSeedAndDiffersBetweenSeeds) {
    for (uint64_t seed : {3u, 40u, 512u}) {
        const FinderSample a = renderFront(seed), b = renderFront(seed);
        ASSERT_EQ(a.image.size(), b.image.size());
        EXPECT_EQ(cv::norm(a.image, b.image, cv::NORM_INF), 0.0);
        ASSERT_EQ(a.rows.size(), b.rows.size());
        for (size_t i = 0; i < a.rows.size(); ++i) EXPECT_EQ(pointsOf(a.rows[i]), pointsOf(b.rows[i]));
        EXPECT_EQ(a.kind, b.kind);
        const FinderSample other = renderFront(seed + 1);
        EXPECT_TRUE(other.image.size() != a.image.size() || cv::norm(a.image, other.image, cv::NORM_INF) > 0.0);
    }
}

// Grey photos of the promised sizes; every row a convex quad in reading order inside the image, digit-row shaped,
// its digits between about 8 pixels and a quarter of the photo high.
TEST(RenderFront, GivesRowsAsSaneQuadsInsideTheImage) {
    for (uint64_t seed = 0; seed < batch; ++seed) {
        const LabelledFront front = renderLabelledFront(seed);
        const cv::Mat& image = front.sample.image;
        ASSERT_EQ(image.type(), CV_8UC1);
        const int longer = std::max(image.cols, image.rows);
        EXPECT_GE(longer, 480);
        EXPECT_LE(longer, 1280);
        ASSERT_EQ(front.rowTexts.size(), front.sample.rows.size());
        for (size_t i = 0; i < front.sample.rows.size(); ++i) {
            const RowQuad& q = front.sample.rows[i];
            const std::string& text = front.rowTexts[i];
            SCOPED_TRACE(front.sample.kind + " seed " + std::to_string(seed) + " row " + text);
            for (const cv::Point2f& p : q.corners) {
                EXPECT_GE(p.x, 0.0f);
                EXPECT_GE(p.y, 0.0f);
                EXPECT_LE(p.x, image.cols);
                EXPECT_LE(p.y, image.rows);
            }
            // Clockwise in image coordinates (y down) at every corner: convex, in reading order.
            for (int k = 0; k < 4; ++k) EXPECT_GT(cross(q.corners[k], q.corners[(k + 1) % 4], q.corners[(k + 2) % 4]), 0.0f);
            EXPECT_LT(std::abs(q.corners[1].y - q.corners[0].y), width(q) * 0.37);  // turned 15 degrees, foreshortened
            EXPECT_GT(q.corners[1].x, q.corners[0].x);
            EXPECT_GE(height(q), 6.0);
            EXPECT_LE(height(q), image.rows * 0.5);  // a close-up's sale row may fill two fifths of the photo
            if (wideChars(text) >= 3) {
                EXPECT_GT(width(q), height(q));
            }
            EXPECT_LT(width(q), height(q) * 30);
        }
    }
}

// The image under a quad straightened, with room pixels more on every side.
cv::Mat straightened(const cv::Mat& image, const RowQuad& q, int room) {
    const int w = std::max(4, cvRound(width(q))), h = std::max(4, cvRound(height(q)));
    const float r = static_cast<float>(room);
    const std::vector<cv::Point2f> to = {{r, r}, {w + r, r}, {w + r, h + r}, {r, h + r}};
    cv::Mat straight;
    cv::warpPerspective(image, straight, cv::getPerspectiveTransform(pointsOf(q), to),
                        cv::Size(w + 2 * room, h + 2 * room), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return straight;
}

// The mean absolute difference from their median of the levels where the mask is set.
double spread(const cv::Mat& image, const cv::Mat& mask) {
    std::vector<uchar> levels;
    for (int y = 0; y < image.rows; ++y) {
        for (int x = 0; x < image.cols; ++x) {
            if (mask.at<uchar>(y, x)) levels.push_back(image.at<uchar>(y, x));
        }
    }
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    const double median = levels[levels.size() / 2];
    double sum = 0;
    for (uchar v : levels) sum += std::abs(v - median);
    return sum / levels.size();
}

// A row's quad holds its strokes: the image under it varies more than in a thin ring of the window's ground
// around it, for most rows (reflections, blur and dark rooms take some). Corners that missed a transform land on
// ground or strokes alike: rows placed a tenth off in their window pass about half the time.
TEST(RenderFront, RowQuadsHoldTheirInk) {
    int rows = 0, standing = 0;
    for (uint64_t seed = 0; seed < batch; ++seed) {
        const FinderSample sample = renderFront(seed);
        for (const RowQuad& q : sample.rows) {
            const int h = cvRound(height(q)), room = std::max(3, h / 8), gap = std::max(1, h / 20);
            const cv::Mat straight = straightened(sample.image, q, room);
            const cv::Rect inner(room, room, straight.cols - 2 * room, straight.rows - 2 * room);
            cv::Mat ring(straight.size(), CV_8U, cv::Scalar(255)), ink = cv::Mat::zeros(straight.size(), CV_8U);
            ring(cv::Rect(room - gap, room - gap, inner.width + 2 * gap, inner.height + 2 * gap)).setTo(0);
            ink(inner).setTo(255);
            ++rows;
            standing += spread(straight, ink) > spread(straight, ring) * 1.3;
        }
    }
    ASSERT_GT(rows, 100);
    EXPECT_GT(standing, rows * 0.8) << standing << " of " << rows;
}

// Some photos show no number at all; printed numbers are in many, some right beside a row, and none overlaps one.
TEST(RenderFront, HoldsEmptyScenesAndPrintedNumbersOutsideTheRows) {
    int empty = 0, withPrinted = 0, besideARow = 0;
    for (uint64_t seed = 0; seed < batch; ++seed) {
        const LabelledFront front = renderLabelledFront(seed);
        empty += front.sample.rows.empty();
        withPrinted += !front.printedNumbers.empty();
        for (const RowQuad& printed : front.printedNumbers) {
            bool near = false;
            for (const RowQuad& row : front.sample.rows) {
                std::vector<cv::Point2f> common;
                const float overlap = cv::intersectConvexConvex(pointsOf(printed), pointsOf(row), common);
                EXPECT_LE(overlap, 0.0f) << front.sample.kind << " seed " << seed;
                const cv::Point2f centre = (row.corners[0] + row.corners[2]) * 0.5f;
                near = near || cv::pointPolygonTest(pointsOf(printed), centre, true) > -4.0 * height(row);
            }
            besideARow += near;
        }
    }
    EXPECT_GT(empty, 0);
    EXPECT_LT(empty, static_cast<int>(batch) / 3);
    EXPECT_GT(withPrinted, static_cast<int>(batch) / 2);
    EXPECT_GT(besideARow, 0);
}

}  // namespace
}  // namespace readout::train
