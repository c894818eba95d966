// Local binarisation (Niblack's threshold over a large clipped window).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "glyphs/binarize_local.h"

namespace readout::testing {
namespace {

// The algorithm, step by step, as plainly as it reads. This is the reference that any faster
// binarizeLocal is checked against, byte for byte; keep it slow and obvious. Only the listed pixels are worked
// out, in that order, for lines too long to take whole.
std::vector<uchar> oraclePixels(const cv::Mat& gray, const std::vector<cv::Point>& pixels) {
    const int W = gray.cols;
    const int H = gray.rows;
    // Step 1: r = trunc(0.3 x max(W, H)), the product in double precision.
    const int r = static_cast<int>(0.3 * static_cast<double>(std::max(W, H)));
    std::vector<uchar> out(pixels.size(), 255);
    // Step 6: a window of one pixel (r = 0) forms no deviation; the pixel becomes 255.
    if (r == 0) return out;

    // Step 2: the 32-bit summed-area table, as OpenCV's integral with CV_32S makes it.
    cv::Mat S;
    cv::integral(gray, S, CV_32S);

    for (size_t i = 0; i < pixels.size(); ++i) {
        const int y = pixels[i].y;
        const int x = pixels[i].x;
        // Step 3: the integer mean of the clipped window.
        const int y0 = std::max(y - r, 0);
        const int y1 = std::min(y + r + 1, H);
        const int x0 = std::max(x - r, 0);
        const int x1 = std::min(x + r + 1, W);
        const int n = (y1 - y0) * (x1 - x0);
        const int windowSum = S.at<int>(y0, x0) - S.at<int>(y0, x1) - S.at<int>(y1, x0) + S.at<int>(y1, x1);
        const int m = windowSum / n;

        // Step 4: rows y - r to y + r, columns x - r to x + r, skipping positions outside the image; a
        // single-precision accumulator of (float)(d * d).
        float acc = 0.0f;
        int visited = 0;
        for (int yy = y - r; yy <= y + r; ++yy) {
            if (yy < 0 || yy >= H) continue;  // a whole row of positions outside the image
            for (int xx = x - r; xx <= x + r; ++xx) {
                if (xx < 0 || xx >= W) continue;
                const int d = static_cast<int>(gray.at<uchar>(yy, xx)) - m;
                acc += static_cast<float>(d * d);
                ++visited;
            }
        }
        if (visited != n) ADD_FAILURE() << "oracle visited " << visited << " pixels, expected " << n;
        const float s = static_cast<float>(std::sqrt(static_cast<double>(acc / static_cast<float>(n - 1))));

        // Step 5: T = trunc(s x 0.2 + m) in double precision; p >= T gives 255.
        const int T = static_cast<int>(static_cast<double>(s) * 0.2 + static_cast<double>(m));
        out[i] = gray.at<uchar>(y, x) >= T ? 255 : 0;
    }
    return out;
}

cv::Mat oracleBinarize(const cv::Mat& gray) {
    std::vector<cv::Point> pixels;
    for (int y = 0; y < gray.rows; ++y)
        for (int x = 0; x < gray.cols; ++x) pixels.emplace_back(x, y);
    const std::vector<uchar> verdicts = oraclePixels(gray, pixels);
    cv::Mat out(gray.rows, gray.cols, CV_8UC1);
    std::copy(verdicts.begin(), verdicts.end(), out.data);
    return out;
}

int countDifferences(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) return -1;
    cv::Mat diff;
    cv::compare(a, b, diff, cv::CMP_NE);
    return cv::countNonZero(diff);
}

std::string describe(const cv::Mat& image) {
    return std::to_string(image.cols) + " x " + std::to_string(image.rows);
}

// Expects the library's output to be a new, well-formed binary image equal to the oracle's.
void expectMatchesOracle(const cv::Mat& gray, const std::string& what) {
    const cv::Mat expected = oracleBinarize(gray);
    const cv::Mat actual = binarizeLocal(gray);
    ASSERT_EQ(actual.type(), CV_8UC1) << what;
    ASSERT_EQ(actual.size(), gray.size()) << what;
    EXPECT_EQ(countDifferences(actual, expected), 0) << what << " (" << describe(gray) << ")";
}

// Random content of several kinds, all deterministic for the generator's seed.
cv::Mat randomContent(cv::RNG& rng, int rows, int cols, int kind) {
    cv::Mat image(rows, cols, CV_8UC1);
    switch (kind) {
        case 0:  // independent uniform noise
            rng.fill(image, cv::RNG::UNIFORM, 0, 256);
            break;
        case 1: {  // strokes on a ground, either polarity, with mild noise
            const int ground = rng.uniform(0, 256);
            const int stroke = rng.uniform(0, 256);
            image.setTo(ground);
            const int strokes = rng.uniform(1, 8);
            for (int i = 0; i < strokes; ++i) {
                const int x = rng.uniform(0, cols);
                const int y = rng.uniform(0, rows);
                const int w = rng.uniform(1, std::max(2, cols / 4));
                const int h = rng.uniform(1, std::max(2, rows));
                image(cv::Rect(x, y, std::min(w, cols - x), std::min(h, rows - y))).setTo(stroke);
            }
            cv::Mat noise(rows, cols, CV_16SC1);
            rng.fill(noise, cv::RNG::UNIFORM, -6, 7);
            cv::Mat widened;
            image.convertTo(widened, CV_16SC1);
            widened += noise;
            widened.convertTo(image, CV_8UC1);  // saturating
            break;
        }
        case 2: {  // digits-like dark strokes on a light panel, high contrast (large sums of squares)
            image.setTo(rng.uniform(200, 256));
            const int value = rng.uniform(0, 40);
            for (int x = rng.uniform(0, 6); x < cols; x += rng.uniform(4, 12)) {
                const int w = std::min(rng.uniform(1, 4), cols - x);
                const int y = rng.uniform(0, std::max(1, rows / 4));
                const int h = std::max(1, rows - y - rng.uniform(0, std::max(1, rows / 4)));
                image(cv::Rect(x, y, w, std::min(h, rows - y))).setTo(value);
            }
            break;
        }
        case 3: {  // nearly flat: one level with +-1 noise, where pixels sit on their thresholds
            const int level = rng.uniform(1, 255);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x) image.at<uchar>(y, x) = static_cast<uchar>(level + rng.uniform(-1, 2));
            break;
        }
        case 4: {  // a smooth gradient plus noise
            const double gx = rng.uniform(-4.0, 4.0);
            const double gy = rng.uniform(-4.0, 4.0);
            const double base = rng.uniform(0.0, 255.0);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x)
                    image.at<uchar>(y, x) = cv::saturate_cast<uchar>(base + gx * x + gy * y + rng.uniform(-3, 4));
            break;
        }
        default: {  // two levels, random per pixel
            const int a = rng.uniform(0, 256);
            const int b = rng.uniform(0, 256);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x) image.at<uchar>(y, x) = static_cast<uchar>(rng.uniform(0, 5) ? a : b);
            break;
        }
    }
    return image;
}

constexpr int contentKinds = 6;

TEST(BinarizeLocal, MatchesTheOracleOnFixedShapes) {
    cv::RNG rng(20240501);
    const cv::Size sizes[] = {
        {1, 1},   {2, 1},   {3, 1},   {4, 1},   {5, 1},   {7, 1},   {10, 1},  {33, 1},  {100, 1},  {257, 1},
        {1, 2},   {1, 4},   {1, 7},   {1, 40},  {1, 150}, {2, 2},   {3, 3},   {4, 4},   {4, 2},    {2, 4},
        {5, 3},   {7, 7},   {20, 4},  {13, 17}, {60, 20}, {64, 24}, {120, 30}, {37, 41}, {300, 40}, {40, 300},
    };
    for (const cv::Size& size : sizes) {
        for (int kind = 0; kind < contentKinds; ++kind) {
            // The two largest shapes cost the most; fewer kinds of content are enough for them.
            if (size == cv::Size(300, 40) && kind != 0 && kind != 2) continue;
            if (size == cv::Size(40, 300) && kind != 1) continue;
            const cv::Mat image = randomContent(rng, size.height, size.width, kind);
            expectMatchesOracle(image, "kind " + std::to_string(kind));
        }
    }
}

TEST(BinarizeLocal, MatchesTheOracleOnRandomShapes) {
    cv::RNG rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        const bool wide = rng.uniform(0, 2) == 0;
        const int longer = rng.uniform(1, 130);
        const int shorter = rng.uniform(1, std::min(longer, 40) + 1);
        const int cols = wide ? longer : shorter;
        const int rows = wide ? shorter : longer;
        const cv::Mat image = randomContent(rng, rows, cols, trial % contentKinds);
        expectMatchesOracle(image, "trial " + std::to_string(trial));
    }
}

TEST(BinarizeLocal, MatchesTheOracleOnViewsIntoLargerImages) {
    cv::RNG rng(99);
    for (int trial = 0; trial < 60; ++trial) {
        const cv::Mat parent = randomContent(rng, rng.uniform(2, 60), rng.uniform(2, 160), trial % contentKinds);
        const int x = rng.uniform(0, parent.cols - 1);
        const int y = rng.uniform(0, parent.rows - 1);
        const cv::Rect rect(x, y, rng.uniform(1, parent.cols - x + 1), rng.uniform(1, parent.rows - y + 1));
        const cv::Mat view = parent(rect);
        const cv::Mat before = parent.clone();

        const cv::Mat fromView = binarizeLocal(view);
        const cv::Mat fromCopy = binarizeLocal(view.clone());
        EXPECT_EQ(countDifferences(fromView, oracleBinarize(view.clone())), 0) << "trial " << trial;
        EXPECT_EQ(countDifferences(fromView, fromCopy), 0) << "the row stride changed the result, trial " << trial;
        EXPECT_EQ(countDifferences(parent, before), 0) << "the input was written to";
        EXPECT_FALSE(fromView.data >= parent.datastart && fromView.data < parent.dataend)
            << "the output shares the input's pixels";
    }
}

// A 300 x 40 line on which the order of summation decides a pixel: at (0, 88) the prescribed single-precision
// sum gives T = 104 = p, so the pixel is white, while the exact sum of squares (a second summed-area table, or a
// 64-bit accumulator) gives T = 105 and a black pixel. Found by search; it keeps the byte comparison with the
// oracle sensitive to the prescribed rounding, which random images almost never are.
// A 300 x 40 line of dark and bright pixels, the bright share growing to the right.
cv::Mat brighteningLine(uint64_t seed) {
    constexpr int W = 300;
    constexpr int H = 40;
    cv::RNG rng(seed);
    cv::Mat image(H, W, CV_8UC1);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool bright = rng.uniform(0, W) < (x + W / 8) * 3 / 4;
            image.at<uchar>(y, x) = static_cast<uchar>(bright ? rng.uniform(200, 256) : rng.uniform(0, 50));
        }
    }
    return image;
}

cv::Mat summationSensitiveLine() {
    cv::Mat image = brighteningLine(9);
    image.at<uchar>(0, 88) = 104;
    return image;
}

// The threshold of one pixel with the deviation summed exactly, which is not what the library does.
int exactSumThreshold(const cv::Mat& gray, int y, int x) {
    const int r = static_cast<int>(0.3 * std::max(gray.cols, gray.rows));
    const int y0 = std::max(y - r, 0), y1 = std::min(y + r + 1, gray.rows);
    const int x0 = std::max(x - r, 0), x1 = std::min(x + r + 1, gray.cols);
    const int n = (y1 - y0) * (x1 - x0);
    int64_t sum = 0;
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) sum += gray.at<uchar>(yy, xx);
    const int m = static_cast<int>(sum / n);
    int64_t squares = 0;
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            const int d = gray.at<uchar>(yy, xx) - m;
            squares += d * d;
        }
    const float s = static_cast<float>(std::sqrt(static_cast<double>(squares) / (n - 1)));
    return static_cast<int>(static_cast<double>(s) * 0.2 + m);
}

TEST(BinarizeLocal, FollowsTheSinglePrecisionSummationWhereItMatters) {
    const cv::Mat line = summationSensitiveLine();
    ASSERT_EQ(exactSumThreshold(line, 0, 88), 105) << "the fixture no longer separates the two summations";
    const cv::Mat expected = oracleBinarize(line);
    ASSERT_EQ(expected.at<uchar>(0, 88), 255);
    const cv::Mat actual = binarizeLocal(line);
    EXPECT_EQ(actual.at<uchar>(0, 88), 255) << "the deviation was not summed in window order";
    EXPECT_EQ(countDifferences(actual, expected), 0);
}

// Every window of a 300 x 40 line spans all 40 rows, so a column's ordered sum is shared by its pixels in every
// row. Column 88 holds 105 in rows 0, 20 and 39, where the single-precision sum gives T = 105 (white) and the
// exact sum T = 106 (black): each of the three rows must get the sum's verdict. Found by search.
cv::Mat sharedColumnSensitiveLine() {
    cv::Mat image = brighteningLine(292);
    for (int y : {0, 20, 39}) image.at<uchar>(y, 88) = 105;
    return image;
}

TEST(BinarizeLocal, SharesAColumnsOrderedSumAcrossTheRowsOfItsWindow) {
    const cv::Mat line = sharedColumnSensitiveLine();
    const cv::Mat expected = oracleBinarize(line);
    const cv::Mat actual = binarizeLocal(line);
    for (int y : {0, 20, 39}) {
        ASSERT_EQ(exactSumThreshold(line, y, 88), 106) << "the fixture no longer separates the two summations";
        ASSERT_EQ(expected.at<uchar>(y, 88), 255);
        EXPECT_EQ(actual.at<uchar>(y, 88), 255) << "row " << y;
    }
    EXPECT_EQ(countDifferences(actual, expected), 0);
}

// A 20000 x 1 row on which the order of the single-precision additions decides a pixel: at column 938 (p = 84)
// the prescribed left-to-right sum gives T = 85, a black pixel, while the same sum taken right to left gives
// T = 84 and a white one. Found by search, like the line above.
cv::Mat orderSensitiveRow() {
    constexpr int N = 20000;
    cv::RNG rng(12);
    cv::Mat row(1, N, CV_8UC1);
    for (int x = 0; x < N; ++x) {
        const bool bright = rng.uniform(0, N) < (x + N / 8) * 3 / 4;
        row.at<uchar>(0, x) = static_cast<uchar>(bright ? rng.uniform(200, 256) : rng.uniform(0, 50));
    }
    row.at<uchar>(0, 938) = 84;
    return row;
}

// The threshold of one pixel of a row with the deviation summed in single precision from right to left.
int rightToLeftThreshold(const cv::Mat& row, int x) {
    const int r = static_cast<int>(0.3 * row.cols);
    const int x0 = std::max(x - r, 0), x1 = std::min(x + r + 1, row.cols);
    const int n = x1 - x0;
    int sum = 0;
    for (int xx = x0; xx < x1; ++xx) sum += row.at<uchar>(0, xx);
    const int m = sum / n;
    float acc = 0.0f;
    for (int xx = x1 - 1; xx >= x0; --xx) {
        const int d = row.at<uchar>(0, xx) - m;
        acc += static_cast<float>(d * d);
    }
    const float s = static_cast<float>(std::sqrt(static_cast<double>(acc / static_cast<float>(n - 1))));
    return static_cast<int>(static_cast<double>(s) * 0.2 + m);
}

TEST(BinarizeLocal, FollowsThePrescribedOrderOfTheAdditions) {
    const cv::Mat row = orderSensitiveRow();
    ASSERT_EQ(rightToLeftThreshold(row, 938), 84) << "the fixture no longer separates the two orders";
    const cv::Mat expected = oracleBinarize(row);
    ASSERT_EQ(expected.at<uchar>(0, 938), 0);
    const cv::Mat actual = binarizeLocal(row);
    EXPECT_EQ(actual.at<uchar>(0, 938), 0) << "the deviation was not summed in the prescribed order";
    EXPECT_EQ(countDifferences(actual, expected), 0);
}

// One column's window sum as the threshold takes it, added plainly in window order.
float plainOrderedSum(const cv::Mat& gray, int mean, int y0, int y1, int r, int x) {
    float sum = 0.0f;
    for (int y = y0; y < y1; ++y)
        for (int xx = std::max(x - r, 0); xx < std::min(x + r + 1, gray.cols); ++xx) {
            const int d = gray.at<uchar>(y, xx) - mean;
            sum += static_cast<float>(d * d);
        }
    return sum;
}

// Both ways of running many columns' sums side by side must keep each column's own order of additions: on large
// windows of random pixels any other order changes the last bits of most sums.
TEST(OrderedSquareSums, EqualThePlainSumOfEachColumnBitForBit) {
    cv::RNG rng(31);
    for (int trial = 0; trial < 12; ++trial) {
        const int cols = rng.uniform(200, 1400);
        const int rows = rng.uniform(1, 60);
        cv::Mat gray(rows, cols, CV_8UC1);
        cv::randu(gray, 0, 256);
        const int r = windowRadius(cols, rows);
        const int y0 = rng.uniform(0, rows);
        const int y1 = rng.uniform(y0 + 1, rows + 1);
        std::vector<int> means(cols);
        for (int& m : means) m = rng.uniform(0, 256);
        std::vector<int> listed;
        for (int x = rng.uniform(0, 40); x < cols; x += rng.uniform(1, 300)) listed.push_back(x);
        const int first = rng.uniform(0, cols);
        const int last = rng.uniform(first + 1, cols + 1);

        std::vector<float> across(cols, -1.0f), at(cols, -1.0f);
        orderedSquareSumsAcross(gray, means.data(), y0, y1, r, first, last, across.data());
        orderedSquareSumsAt(gray, means.data(), y0, y1, r, listed, at.data());
        for (int x = first; x < last; ++x)
            ASSERT_EQ(across[x], plainOrderedSum(gray, means[x], y0, y1, r, x)) << "trial " << trial << " column " << x;
        for (int x : listed)
            ASSERT_EQ(at[x], plainOrderedSum(gray, means[x], y0, y1, r, x)) << "trial " << trial << " column " << x;
    }
}

TEST(BinarizeLocal, OneGreyLevelGivesAllWhite) {
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(5, 1), cv::Size(1, 9), cv::Size(20, 4), cv::Size(61, 23)}) {
        for (const int level : {0, 1, 128, 254, 255}) {
            const cv::Mat image(size, CV_8UC1, cv::Scalar(level));
            const cv::Mat out = binarizeLocal(image);
            EXPECT_EQ(cv::countNonZero(out == 255), size.area()) << describe(image) << " level " << level;
        }
    }
}

TEST(BinarizeLocal, LongerSideOfThreeOrLessGivesAllWhite) {
    cv::RNG rng(11);
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(3, 1), cv::Size(1, 3), cv::Size(2, 3), cv::Size(3, 3)}) {
        EXPECT_EQ(windowRadius(size.width, size.height), 0);
        for (int trial = 0; trial < 10; ++trial) {
            cv::Mat image(size, CV_8UC1);
            rng.fill(image, cv::RNG::UNIFORM, 0, 256);
            const cv::Mat out = binarizeLocal(image);
            EXPECT_EQ(cv::countNonZero(out == 255), size.area()) << describe(image);
        }
    }
}

TEST(BinarizeLocal, WindowRadiusIsThirtyPercentOfTheLongerSideTruncated) {
    EXPECT_EQ(windowRadius(4, 1), 1);
    EXPECT_EQ(windowRadius(1, 4), 1);
    EXPECT_EQ(windowRadius(4, 4), 1);
    EXPECT_EQ(windowRadius(6, 2), 1);
    EXPECT_EQ(windowRadius(7, 2), 2);
    EXPECT_EQ(windowRadius(10, 10), 3);
    EXPECT_EQ(windowRadius(20, 4), 6);
    EXPECT_EQ(windowRadius(100, 1), 30);
    EXPECT_EQ(windowRadius(300, 40), 90);
    EXPECT_EQ(windowRadius(40, 300), 90);
}

TEST(BinarizeLocal, LongerSideOfFourUsesWindowsOfThreeByThree) {
    // 4 x 1, r = 1. By hand:
    //   x = 0: window {130, 200}: m = 165, s = sqrt(2 x 35^2 / 1) = 49.5, T = trunc(9.9 + 165) = 174 > 130 -> 0
    //   x = 1: window {130, 200, 0}: m = 110, s = sqrt((400 + 8100 + 12100) / 2) = 101.49, T = 130 <= 200 -> 255
    //   x = 2: window {200, 0, 200}: m = 133, s = sqrt((4489 + 17689 + 4489) / 2) = 115.47, T = 156 > 0 -> 0
    //   x = 3: window {0, 200}: m = 100, s = 141.42, T = 128 <= 200 -> 255
    // With r = 2, x = 0 would see {130, 200, 0} and T = 130, so it would be 255.
    const cv::Mat row = (cv::Mat_<uchar>(1, 4) << 130, 200, 0, 200);
    const cv::Mat expected = (cv::Mat_<uchar>(1, 4) << 0, 255, 0, 255);
    EXPECT_EQ(countDifferences(binarizeLocal(row), expected), 0);
    EXPECT_EQ(countDifferences(binarizeLocal(row.t()), expected.t()), 0);

    // 4 x 4: the corner's window is 2 x 2, an inner pixel's 3 x 3.
    const cv::Mat square = (cv::Mat_<uchar>(4, 4) << 130, 200, 0, 200, 200, 0, 200, 0, 0, 200, 0, 200, 200, 0,
                            200, 130);
    expectMatchesOracle(square, "4 x 4");
}

TEST(BinarizeLocal, PixelEqualToItsThresholdIsWhite) {
    // 7 x 1, r = 2. x = 0: window {130, 200, 0}: m = 110, s = sqrt(20600 / 2) = 101.489, T = trunc(130.298) = 130.
    const cv::Mat row = (cv::Mat_<uchar>(1, 7) << 130, 200, 0, 200, 200, 200, 200);
    EXPECT_EQ(binarizeLocal(row).at<uchar>(0, 0), 255);
    cv::Mat darker = row.clone();
    darker.at<uchar>(0, 0) = 129;  // m = 109, T = trunc(109 + 0.2 x 101.0) = 129: still equal, still white
    EXPECT_EQ(binarizeLocal(darker).at<uchar>(0, 0), 255);
    expectMatchesOracle(row, "7 x 1");
}

TEST(BinarizeLocal, TwentyByFourWithTwoDarkColumns) {
    cv::Mat image(4, 20, CV_8UC1, cv::Scalar(200));
    image.colRange(8, 10).setTo(40);
    const cv::Mat out = binarizeLocal(image);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 4; ++y) EXPECT_EQ(out.at<uchar>(y, x), x == 8 || x == 9 ? 0 : 255) << "column " << x;
}

TEST(BinarizeLocal, HundredByOneWithOneDarkPixel) {
    cv::Mat image(1, 100, CV_8UC1, cv::Scalar(200));
    image.at<uchar>(0, 50) = 40;
    const cv::Mat out = binarizeLocal(image);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(out.at<uchar>(0, x), x >= 23 && x <= 76 ? 0 : 255) << "column " << x;
    // The same along a column.
    const cv::Mat column = binarizeLocal(image.t());
    for (int y = 0; y < 100; ++y) EXPECT_EQ(column.at<uchar>(y, 0), y >= 23 && y <= 76 ? 0 : 255) << "row " << y;
}

TEST(BinarizeLocal, PolarityFollowsTheStrokes) {
    // Strokes that fill a fair share of every window come out white when light and black when dark.
    cv::Mat light(20, 60, CV_8UC1, cv::Scalar(30));
    for (int x = 4; x < 60; x += 10) light(cv::Rect(x, 3, 4, 14)).setTo(220);
    const cv::Mat dark = 250 - light;
    const cv::Mat fromLight = binarizeLocal(light);
    const cv::Mat fromDark = binarizeLocal(dark);
    EXPECT_EQ(cv::countNonZero(fromLight(cv::Rect(4, 3, 4, 14)) != 255), 0);
    EXPECT_EQ(cv::countNonZero(fromDark(cv::Rect(4, 3, 4, 14)) != 0), 0);
    expectMatchesOracle(light, "light strokes");
    expectMatchesOracle(dark, "dark strokes");
}

TEST(BinarizeLocal, ResultDoesNotDependOnTheRowStride) {
    cv::RNG rng(5);
    cv::Mat parent(50, 400, CV_8UC1);
    rng.fill(parent, cv::RNG::UNIFORM, 0, 256);
    const cv::Rect line(37, 6, 300, 40);
    const cv::Mat view = parent(line);
    ASSERT_FALSE(view.isContinuous());
    const cv::Mat compact = view.clone();
    ASSERT_TRUE(compact.isContinuous());
    const cv::Mat fromView = binarizeLocal(view);
    EXPECT_EQ(countDifferences(fromView, binarizeLocal(compact)), 0);
    EXPECT_EQ(countDifferences(fromView, oracleBinarize(compact)), 0);
    EXPECT_TRUE(fromView.isContinuous());
}

TEST(BinarizeLocal, OutputIsBinaryAndOwnsItsPixels) {
    cv::RNG rng(8);
    cv::Mat image = randomContent(rng, 17, 45, 1);
    const cv::Mat copy = image.clone();
    const cv::Mat out = binarizeLocal(image);
    EXPECT_EQ(cv::countNonZero(out == 0) + cv::countNonZero(out == 255), out.rows * out.cols);
    image.setTo(0);
    EXPECT_EQ(countDifferences(out, binarizeLocal(copy)), 0) << "the output changed with its input";
}

// A line of dark, bright and mid-grey pixels, the bright share growing along the longer side: its windows hold
// large sums of squares, and the mid-grey pixels fall near their thresholds.
cv::Mat mixedGreyLine(cv::RNG& rng, int rows, int cols) {
    const int length = std::max(rows, cols);
    const double greyShare = rng.uniform(0.05, 0.4);
    const int offset = rng.uniform(-length / 4, length / 4 + 1);
    cv::Mat image(rows, cols, CV_8UC1);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const int along = (cols >= rows ? x : y) + offset;
            int value = 0;
            if (rng.uniform(0.0, 1.0) < greyShare) {
                value = rng.uniform(90, 200);
            } else if (rng.uniform(0, length) < (along + length / 8) * 3 / 4) {
                value = rng.uniform(200, 256);
            } else {
                value = rng.uniform(0, 50);
            }
            image.at<uchar>(y, x) = static_cast<uchar>(value);
        }
    }
    return image;
}

// The pixels on which binarizeLocal differs from the oracle.
int differencesFromTheOracle(const cv::Mat& gray, const std::vector<cv::Point>& pixels) {
    const cv::Mat actual = binarizeLocal(gray);
    const std::vector<uchar> expected = oraclePixels(gray, pixels);
    int wrong = 0;
    for (size_t i = 0; i < pixels.size(); ++i) wrong += actual.at<uchar>(pixels[i]) != expected[i];
    return wrong;
}

// The oracle costs a whole window per pixel, so the longer lines are checked on every sixth row from a random
// start, and on their first and last rows, where the band's edges are.
TEST(BinarizeLocal, MatchesTheOracleOnLinesOfMixedGreys) {
    struct Case {
        cv::Size size;
        int rowStep;
    };
    const Case cases[] = {{{300, 40}, 1}, {{300, 40}, 1}, {{300, 40}, 1}, {{300, 40}, 1},
                          {{600, 80}, 6}, {{1000, 60}, 6}, {{80, 600}, 6}};
    cv::RNG rng(41);
    for (const Case& c : cases) {
        const cv::Mat line = mixedGreyLine(rng, c.size.height, c.size.width);
        std::vector<int> rows = {0};
        for (int y = rng.uniform(1, c.rowStep + 1); y < line.rows - 1; y += c.rowStep) rows.push_back(y);
        rows.push_back(line.rows - 1);
        std::vector<cv::Point> pixels;
        for (const int y : rows)
            for (int x = 0; x < line.cols; ++x) pixels.emplace_back(x, y);
        EXPECT_EQ(differencesFromTheOracle(line, pixels), 0) << describe(line);
    }
}

// Windows of a few hundred thousand pixels leave a wide range between the thresholds that the ends of the error
// bound give, so many pixels are decided by the bound alone or wait for the ordered sum. Such a pixel lies within
// about one grey level of the threshold of the exact sum; the oracle checks a sample of those and a few others.
TEST(BinarizeLocal, MatchesTheOracleNearTheThresholdsOfLongLines) {
    cv::RNG rng(43);
    for (const cv::Size size : {cv::Size(2000, 400), cv::Size(2400, 600), cv::Size(1500, 600)}) {
        const cv::Mat line = mixedGreyLine(rng, size.height, size.width);
        cv::Mat values;
        cv::Mat squares;
        cv::integral(line, values, squares, CV_64F, CV_64F);  // exact: every sum is far below 2^53
        const int r = windowRadius(line.cols, line.rows);
        std::vector<cv::Point> near;
        for (int y = 0; y < line.rows; ++y) {
            const int y0 = std::max(y - r, 0), y1 = std::min(y + r + 1, line.rows);
            for (int x = 0; x < line.cols; ++x) {
                const int x0 = std::max(x - r, 0), x1 = std::min(x + r + 1, line.cols);
                const auto window = [&](const cv::Mat& table) {
                    return static_cast<int64_t>(table.at<double>(y1, x1) - table.at<double>(y0, x1) -
                                                table.at<double>(y1, x0) + table.at<double>(y0, x0));
                };
                const int64_t n = static_cast<int64_t>(y1 - y0) * (x1 - x0);
                const int64_t sum = window(values);
                const int64_t m = sum / n;
                const int64_t deviations = window(squares) - 2 * m * sum + n * m * m;
                const double s = std::sqrt(static_cast<double>(deviations) / static_cast<double>(n - 1));
                const int T = static_cast<int>(0.2 * s + static_cast<double>(m));
                if (std::abs(line.at<uchar>(y, x) - T) <= 1) near.emplace_back(x, y);
            }
        }
        ASSERT_GT(near.size(), 1000u) << describe(line) << ": too few pixels near their thresholds";
        std::vector<cv::Point> pixels;
        for (int i = 0; i < 150; ++i) pixels.push_back(near[rng.uniform(0, static_cast<int>(near.size()))]);
        for (int i = 0; i < 20; ++i) pixels.emplace_back(rng.uniform(0, line.cols), rng.uniform(0, line.rows));
        EXPECT_EQ(differencesFromTheOracle(line, pixels), 0) << describe(line);
    }
}

TEST(BinarizeLocal, TakesItsOrderedSumsFromTheAllowanceAndGivesNothingWhenTheyWouldExceedIt) {
    cv::RNG rng(43);
    const cv::Mat line = mixedGreyLine(rng, 400, 2000);
    constexpr int64_t plenty = int64_t{1} << 40;
    int64_t left = plenty;
    const cv::Mat whole = binarizeLocal(line, &left);
    const int64_t spent = plenty - left;
    ASSERT_GT(spent, 0) << "the line needs no ordered sums";
    EXPECT_EQ(countDifferences(whole, binarizeLocal(line)), 0);
    int64_t exact = spent;
    EXPECT_EQ(countDifferences(binarizeLocal(line, &exact), whole), 0);
    EXPECT_EQ(exact, 0);
    int64_t less = spent - 1;
    EXPECT_TRUE(binarizeLocal(line, &less).empty());
}

// A window's squared deviations from its integer mean, in window order.
std::vector<int> windowTerms(const cv::Mat& gray, int y0, int y1, int x0, int x1, int mean) {
    std::vector<int> terms;
    terms.reserve(static_cast<size_t>(y1 - y0) * (x1 - x0));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int d = gray.at<uchar>(y, x) - mean;
            terms.push_back(d * d);
        }
    }
    return terms;
}

// The count, sum and running totals of terms, the slow way.
WindowSums sumsOfTerms(const std::vector<int>& terms) {
    WindowSums sums;
    sums.count = static_cast<int64_t>(terms.size());
    for (const int term : terms) {
        sums.squares += term;
        sums.partialSums += sums.squares;
    }
    return sums;
}

// The single-precision sum that binarizeLocal must reproduce.
float orderedSum(const std::vector<int>& terms) {
    float sum = 0.0f;
    for (const int term : terms) sum += static_cast<float>(term);
    return sum;
}

WindowSums sumWindow(const cv::Mat& gray, int y0, int y1, int x0, int x1) {
    int64_t sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += gray.at<uchar>(y, x);
    const int mean = static_cast<int>(sum / (static_cast<int64_t>(y1 - y0) * (x1 - x0)));
    WindowSums sums = sumsOfTerms(windowTerms(gray, y0, y1, x0, x1, mean));
    sums.sum = sum;
    sums.mean = mean;
    return sums;
}

// partialSums is only compared where the band fills it in.
void expectSameSums(const WindowSums& actual, const WindowSums& expected, const std::string& what) {
    EXPECT_EQ(actual.count, expected.count) << what;
    EXPECT_EQ(actual.sum, expected.sum) << what;
    EXPECT_EQ(actual.mean, expected.mean) << what;
    EXPECT_EQ(actual.squares, expected.squares) << what;
    if (expected.count <= largestBoundedCount) {
        EXPECT_EQ(actual.partialSums, expected.partialSums) << what;
    }
}

std::string describeWindow(int top, int bottom, int x0, int x1) {
    return "rows " + std::to_string(top) + " to " + std::to_string(bottom) + ", columns " + std::to_string(x0) +
           " to " + std::to_string(x1);
}

TEST(BinarizeLocalBandSums, EqualTheSumsOfEachWindowAsTheBandMovesDown) {
    cv::RNG rng(13);
    for (int trial = 0; trial < 30; ++trial) {
        const cv::Mat parent = randomContent(rng, rng.uniform(1, 40), rng.uniform(1, 90), trial % contentKinds);
        const cv::Mat image = parent(cv::Rect(0, 0, rng.uniform(1, parent.cols + 1), rng.uniform(1, parent.rows + 1)));
        BandSums band(image);
        int top = 0;
        int bottom = rng.uniform(1, image.rows + 1);
        // Each edge stays, steps or jumps, the top sometimes past the last bottom.
        const int longestStep = std::max(2, image.rows / 3);
        for (int move = 0; move < 12; ++move) {
            band.moveTo(top, bottom);
            for (int window = 0; window < 6; ++window) {
                const int x0 = window == 0 ? 0 : rng.uniform(0, image.cols);
                const int x1 = window == 0 ? image.cols : rng.uniform(x0 + 1, image.cols + 1);
                expectSameSums(band.window(x0, x1), sumWindow(image, top, bottom, x0, x1),
                               "trial " + std::to_string(trial) + ", " + describeWindow(top, bottom, x0, x1));
            }
            bottom = std::min(image.rows, bottom + rng.uniform(0, longestStep));
            top = std::min(bottom - 1, top + rng.uniform(0, longestStep));
        }
    }
}

// Above 8,421,504 pixels a 32-bit sum overflows (255 x W x H > 2^31 - 1). binarizeLocal itself cannot be run on
// such an image in a unit test: its window half-size is 0.3 of the longer side, so whatever the shape the direct
// deviation sums cost about (W x H)^2 / 2, some 10^13 additions. The band's sums are where the widening lives, and
// they are linear in the pixels, so that is what these tests check.
TEST(BinarizeLocalBandSums, DoNotOverflowOnAOneRowImageAboveTheThirtyTwoBitLimit) {
    constexpr int cols = 8500000;  // 255 x 8,421,505 = 2^31 - 1 + 128; the zeros take off far less than the rest adds
    cv::Mat image(1, cols, CV_8UC1, cv::Scalar(255));
    for (int x = 0; x < cols; x += 100003) image.at<uchar>(0, x) = 0;
    BandSums band(image);
    band.moveTo(0, 1);
    const WindowSums whole = band.window(0, cols);
    EXPECT_GT(whole.sum, int64_t{INT_MAX});
    expectSameSums(whole, sumWindow(image, 0, 1, 0, cols), "the whole row");
    const int bounded = static_cast<int>(largestBoundedCount);
    expectSameSums(band.window(cols - bounded, cols), sumWindow(image, 0, 1, cols - bounded, cols),
                   "the largest bounded window");
}

TEST(BinarizeLocalBandSums, DoNotOverflowOnATwoDimensionalImageAboveTheThirtyTwoBitLimit) {
    const int rows = 2203;
    const int cols = 4111;  // 9,056,533 pixels
    cv::Mat image(rows, cols, CV_8UC1);
    cv::RNG rng(17);
    rng.fill(image, cv::RNG::UNIFORM, 240, 256);  // a total of about 2.25 x 10^9
    BandSums band(image);
    band.moveTo(0, rows);
    const WindowSums whole = band.window(0, cols);
    EXPECT_GT(whole.sum, int64_t{INT_MAX});
    expectSameSums(whole, sumWindow(image, 0, rows, 0, cols), "the whole image");
    // Then bands down the image, each meeting the last or not.
    BandSums moving(image);
    const int bands[][2] = {{0, 700}, {300, 1500}, {1600, 2203}, {2202, 2203}};
    for (const auto& edges : bands) {
        moving.moveTo(edges[0], edges[1]);
        for (const int x0 : {0, 17, 2000}) {
            const int x1 = std::min(cols, x0 + 4000000 / (edges[1] - edges[0]));
            expectSameSums(moving.window(x0, x1), sumWindow(image, edges[0], edges[1], x0, x1),
                           describeWindow(edges[0], edges[1], x0, x1));
        }
    }
}

// How far the single-precision sum of terms lies from their exact sum.
double summationError(const std::vector<int>& terms, const WindowSums& sums) {
    return std::fabs(static_cast<double>(orderedSum(terms)) - static_cast<double>(sums.squares));
}

TEST(BinarizeLocalErrorBound, CoversTheOrderedSumOfWindowsOfMixedLines) {
    cv::RNG rng(31);
    int bounded = 0;
    for (const cv::Size size : {cv::Size(300, 40), cv::Size(600, 80), cv::Size(1000, 60), cv::Size(80, 600),
                                cv::Size(2000, 400)}) {
        const cv::Mat line = mixedGreyLine(rng, size.height, size.width);
        const int r = windowRadius(line.cols, line.rows);
        for (int trial = 0; trial < 80; ++trial) {
            // Half the windows as binarizeLocal takes them, around a pixel; half anywhere.
            int y0 = rng.uniform(0, line.rows);
            int y1 = rng.uniform(y0 + 1, line.rows + 1);
            int x0 = rng.uniform(0, line.cols);
            int x1 = rng.uniform(x0 + 1, line.cols + 1);
            if (trial % 2 == 0) {
                y1 = std::min(y0 + r + 1, line.rows);
                y0 = std::max(y0 - r, 0);
                x1 = std::min(x0 + r + 1, line.cols);
                x0 = std::max(x0 - r, 0);
            }
            const WindowSums sums = sumWindow(line, y0, y1, x0, x1);
            const double bound = deviationSumErrorBound(sums);
            EXPECT_LE(summationError(windowTerms(line, y0, y1, x0, x1, sums.mean), sums), bound)
                << describe(line) << ", " << describeWindow(y0, y1, x0, x1);
            bounded += bound > 0.0;
        }
    }
    EXPECT_GT(bounded, 200) << "too few windows went past the exact range";
}

// Term sequences that drive the rounding one way at every addition: the error comes close to the bound, so a
// bound that is too small fails here even where random windows pass.
TEST(BinarizeLocalErrorBound, CoversSequencesThatRoundOneWayEveryTime) {
    struct Run {
        int term;
        int repeats;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"2^24 from squares of 128, then ones, each lost to a tie", {{16384, 1024}, {1, 1000000}}},
        {"2^24 from the largest squares, then ones", {{65025, 258}, {729, 1}, {36, 1}, {1, 1}, {1, 1000000}}},
        {"2^26, then fours, each lost to a tie", {{16384, 4096}, {4, 1000000}}},
        {"2^24, then threes, each rounded up", {{16384, 1024}, {3, 1000000}}},
    };
    for (const Case& c : cases) {
        std::vector<int> terms;
        for (const Run& run : c.runs) terms.insert(terms.end(), run.repeats, run.term);
        const WindowSums sums = sumsOfTerms(terms);
        const double bound = deviationSumErrorBound(sums);
        EXPECT_LE(summationError(terms, sums), bound) << c.what;
        EXPECT_GT(summationError(terms, sums), 0.8 * bound) << c.what << ": the sequence no longer nears the bound";
    }
}

// The recursive bound gamma(n - 1) x S charges every addition with the whole sum; the running totals of even
// terms grow steadily, so they charge half as much.
TEST(BinarizeLocalErrorBound, HalvesTheRecursiveBoundOnEvenTerms) {
    for (const int count : {2000, 30000, 400000}) {
        const std::vector<int> terms(count, 65025);
        const WindowSums sums = sumsOfTerms(terms);
        const double steps = (count - 1) / static_cast<double>(int64_t{1} << 24);
        const double recursive = steps / (1.0 - steps) * static_cast<double>(sums.squares);
        EXPECT_LT(deviationSumErrorBound(sums), 0.51 * recursive) << count << " terms";
        EXPECT_LE(summationError(terms, sums), deviationSumErrorBound(sums)) << count << " terms";
    }
}

TEST(BinarizeLocalErrorBound, IsZeroWhileEveryPartialSumIsExactAndInfiniteBeyondTheBoundedCount) {
    struct Case {
        int64_t count;
        int64_t squares;
        bool zero;
        bool finite;
    };
    const int64_t exact = int64_t{1} << 24;
    const Case cases[] = {
        {2, 0, true, true},
        {1000, exact, true, true},
        {1000, exact + 1, false, true},
        {largestBoundedCount, exact + 1, false, true},
        {largestBoundedCount + 1, exact + 1, false, false},
        {largestBoundedCount + 1, exact, true, true},
    };
    for (const Case& c : cases) {
        WindowSums window;
        window.count = c.count;
        window.squares = c.squares;
        window.partialSums = c.count * c.squares;  // the most that count running totals can add up to
        const double bound = deviationSumErrorBound(window);
        EXPECT_EQ(bound == 0.0, c.zero) << c.count << " terms summing to " << c.squares;
        EXPECT_EQ(std::isfinite(bound), c.finite) << c.count << " terms summing to " << c.squares;
    }
}

}  // namespace
}  // namespace readout::testing
