#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "lines/score_candidates.h"
#include "support/fixture_networks.h"

namespace readout::testing {
namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

ContourBox box(const cv::Rect& rect, double aspectRatio, double fillRatio = -1.0) {
    ContourBox b;
    b.rect = rect;
    b.aspectRatio = aspectRatio;
    b.fillRatio = fillRatio;
    return b;
}

CandidateBox candidate(const cv::Rect& rect) { return candidateFromRect(rect, false); }

// A dark plain image in which every box is bright (200) but for one darker pixel in its top-left corner:
// stretched, the box reads bright everywhere except near that corner.
cv::Mat plainWithBrightBoxes(const std::vector<cv::Rect>& boxes, cv::Size size = cv::Size(200, 60)) {
    cv::Mat plain(size, CV_8UC1, cv::Scalar(60));
    for (const cv::Rect& r : boxes) {
        plain(r).setTo(200);
        plain.at<uchar>(r.y, r.x) = 100;
    }
    return plain;
}

// The class of the last image the network was given: forward again on the input it holds.
int lastClassShown(cv::dnn::Net& net) {
    const cv::Mat output = net.forward("prob");
    cv::Point best;
    cv::minMaxLoc(output, nullptr, nullptr, nullptr, &best);
    return best.x;
}

TEST(SelectCandidates, AllBoundsAreStrict) {
    const struct {
        const char* name;
        double aspectRatio, fillRatio;
        int height;
        bool selected;
    } cases[] = {
        {"consolidated box", 0.5, -1.0, 20, true},
        {"aspect exactly 0.18", 0.18, -1.0, 20, false},
        {"aspect just above 0.18", 0.1801, -1.0, 20, true},
        {"aspect exactly 1.0", 1.0, -1.0, 20, false},
        {"aspect just below 1.0", 0.999, -1.0, 20, true},
        {"fill exactly 0.88", 0.5, 0.88, 20, false},
        {"fill just below 0.88", 0.5, 0.879, 20, true},
        {"height 7", 0.5, -1.0, 7, false},
        {"height 8", 0.5, -1.0, 8, true},
        {"aspect not a number", notANumber, -1.0, 20, false},
        {"fill not a number", 0.5, notANumber, 20, false},
    };
    for (const auto& c : cases) {
        const std::vector<CandidateBox> out = selectCandidates({box({3, 4, 5, c.height}, c.aspectRatio, c.fillRatio)});
        EXPECT_EQ(out.size(), c.selected ? 1u : 0u) << c.name;
    }
}

TEST(SelectCandidates, ConvertsInInputOrder) {
    const std::vector<ContourBox> boxes = {box({30, 2, 6, 12}, 0.5), box({0, 0, 40, 10}, 4.0),
                                           box({5, 7, 9, 20}, 0.45)};
    const std::vector<CandidateBox> out = selectCandidates(boxes);
    ASSERT_EQ(out.size(), 2u);
    const int expected[2][6] = {{30, 2, 36, 14, 6, 12}, {5, 7, 14, 27, 9, 20}};
    for (int i = 0; i < 2; ++i) {
        const int actual[6] = {out[i].x, out[i].y, out[i].right, out[i].bottom, out[i].width, out[i].height};
        for (int f = 0; f < 6; ++f) EXPECT_EQ(actual[f], expected[i][f]) << "candidate " << i << ", field " << f;
        EXPECT_FALSE(out[i].accepted);
    }
}

TEST(ScoreCandidates, AcceptsOnlyDigitsInEitherPolarity) {
    // The box reads bright at the pixel the fixture networks look at, and dark once inverted.
    const cv::Rect rect(10, 5, 10, 20);
    const cv::Mat plain = plainWithBrightBoxes({rect});
    const struct {
        const char* name;
        caffe::Network network;
        bool accepted;
    } cases[] = {
        {"always 0", constantNetwork(0), true},
        {"always 9", constantNetwork(9), true},
        {"always the point", constantNetwork(10), false},
        {"always no character", constantNetwork(11), false},
        {"digit as it is", pixelNetwork(12, 12, 4, 10), true},
        {"point as it is, 4 inverted", pixelNetwork(12, 12, 10, 4), true},
        {"no character as it is, 0 inverted", pixelNetwork(12, 12, 11, 0), true},
        {"no character as it is, point inverted", pixelNetwork(12, 12, 11, 10), false},
        {"digit only in the black margin", pixelNetwork(12, 0, 3, 11), false},
    };
    for (const auto& c : cases) {
        cv::dnn::Net net = loadNetwork(c.network);
        std::vector<CandidateBox> candidates = {candidate(rect)};
        const std::vector<CandidateBox> accepted = scoreCandidates(candidates, plain, net);
        EXPECT_EQ(accepted.size(), c.accepted ? 1u : 0u) << c.name;
        EXPECT_EQ(candidates[0].accepted, c.accepted) << c.name;
    }
}

TEST(ScoreCandidates, DigitInItsOwnPolarityIsNeverShownInverted) {
    const cv::Rect rect(10, 5, 10, 20);
    const cv::Mat plain = plainWithBrightBoxes({rect});
    cv::dnn::Net digitBothWays = loadNetwork(pixelNetwork(12, 12, 2, 5));
    std::vector<CandidateBox> candidates = {candidate(rect)};
    ASSERT_EQ(scoreCandidates(candidates, plain, digitBothWays).size(), 1u);
    EXPECT_EQ(lastClassShown(digitBothWays), 2) << "the inverted image was shown";

    cv::dnn::Net digitInverted = loadNetwork(pixelNetwork(12, 12, 11, 5));
    candidates = {candidate(rect)};
    ASSERT_EQ(scoreCandidates(candidates, plain, digitInverted).size(), 1u);
    EXPECT_EQ(lastClassShown(digitInverted), 5);
}

TEST(ScoreCandidates, KeepsTheInputOrderAndMarksTheAccepted) {
    // Read by the mean brightness: wide boxes are bright, narrow ones are dark in both polarities because of
    // their black margins.
    const std::vector<cv::Rect> rects = {{5, 5, 20, 24}, {35, 5, 5, 24}, {50, 10, 21, 24}, {80, 5, 6, 30},
                                         {100, 2, 18, 22}};
    const bool wide[] = {true, false, true, false, true};
    const cv::Mat plain = plainWithBrightBoxes(rects);
    cv::dnn::Net net = loadNetwork(meanNetwork(100.0, 4, 11));

    std::vector<CandidateBox> candidates;
    for (const cv::Rect& r : rects) candidates.push_back(candidate(r));
    const std::vector<CandidateBox> accepted = scoreCandidates(candidates, plain, net);

    std::vector<cv::Rect> expected;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (wide[i]) expected.push_back(rects[i]);
        EXPECT_EQ(candidates[i].accepted, wide[i]) << "candidate " << i;
    }
    ASSERT_EQ(accepted.size(), expected.size());
    for (size_t i = 0; i < accepted.size(); ++i) {
        EXPECT_EQ(rectOf(accepted[i]), expected[i]);
        EXPECT_EQ(accepted[i].right, expected[i].x + expected[i].width);
        EXPECT_EQ(accepted[i].bottom, expected[i].y + expected[i].height);
        EXPECT_TRUE(accepted[i].accepted);
    }
}

TEST(ScoreCandidates, EmptyListMakesNoNetworkCall) {
    cv::dnn::Net empty;  // any use of it throws
    std::vector<CandidateBox> candidates;
    EXPECT_TRUE(scoreCandidates(candidates, cv::Mat(10, 10, CV_8UC1, cv::Scalar(0)), empty).empty());
}

TEST(ScoreCandidates, ScalesToTwentyFourRows) {
    const struct {
        cv::Size box;
        int columns;
    } cases[] = {{{10, 40}, 6}, {{13, 24}, 13}, {{7, 16}, 10}, {{5, 8}, 15}, {{23, 24}, 23}};
    for (const auto& c : cases) {
        const cv::Rect rect(cv::Point(4, 3), c.box);
        const cv::Mat scaled = scaledCandidate(plainWithBrightBoxes({rect}), candidate(rect));
        EXPECT_EQ(scaled.size(), cv::Size(c.columns, 24)) << c.box;
        const cv::Mat centred = centredForNetwork(scaled);
        EXPECT_EQ(centred.size(), cv::Size(24, 24)) << c.box;
    }
}

TEST(ScoreCandidates, CentresBetweenBlackMarginsWithTheOddColumnOnTheLeft) {
    const struct {
        int columns, left;
    } cases[] = {{6, 9}, {13, 6}, {1, 12}, {23, 1}, {24, 0}};
    for (const auto& c : cases) {
        const cv::Mat crop(24, c.columns, CV_8UC1, cv::Scalar(255));
        const cv::Mat centred = centredForNetwork(crop);
        ASSERT_EQ(centred.size(), cv::Size(24, 24));
        for (int x = 0; x < 24; ++x) {
            const bool inside = x >= c.left && x < c.left + c.columns;
            EXPECT_EQ(cv::countNonZero(centred.col(x)), inside ? 24 : 0) << c.columns << " columns, column " << x;
        }
    }
}

TEST(ScoreCandidates, NetworkSeesTheCropBetweenItsMargins) {
    // 10 x 40 scales to 6 columns at 9 to 14; 13 x 24 stays at 13 columns, at 6 to 18.
    const struct {
        cv::Size box;
        int column;
        bool accepted;
    } cases[] = {
        {{10, 40}, 8, false}, {{10, 40}, 9, true}, {{10, 40}, 14, true}, {{10, 40}, 15, false},
        {{13, 24}, 5, false}, {{13, 24}, 6, true}, {{13, 24}, 18, true}, {{13, 24}, 19, false},
    };
    for (const auto& c : cases) {
        const cv::Rect rect(cv::Point(4, 3), c.box);
        const cv::Mat plain = plainWithBrightBoxes({rect});
        cv::dnn::Net net = loadNetwork(pixelNetwork(12, c.column, 3, 11));
        std::vector<CandidateBox> candidates = {candidate(rect)};
        EXPECT_EQ(scoreCandidates(candidates, plain, net).size(), c.accepted ? 1u : 0u)
            << c.box << ", column " << c.column;
    }
}

TEST(ScoreCandidates, ScalesWithLinearInterpolation) {
    // A step from black to white between the crop's fourth and fifth column, scaled by 1.5: the two columns
    // at the step blend the neighbours by a sixth and five sixths.
    const cv::Rect rect(0, 0, 8, 16);
    cv::Mat plain(16, 8, CV_8UC1, cv::Scalar(0));
    plain.colRange(4, 8).setTo(255);
    const cv::Mat scaled = scaledCandidate(plain, candidate(rect));
    ASSERT_EQ(scaled.size(), cv::Size(12, 24));
    const double expected[12] = {0, 0, 0, 0, 0, 42.5, 212.5, 255, 255, 255, 255, 255};
    for (int x = 0; x < 12; ++x) EXPECT_NEAR(scaled.at<uchar>(12, x), expected[x], 1.0) << "column " << x;
}

TEST(ScoreCandidates, StretchesTheCropToTheFullRange) {
    const cv::Rect rect(2, 1, 12, 24);  // already 24 rows: no scaling
    cv::Mat plain(30, 20, CV_8UC1, cv::Scalar(130));
    plain.at<uchar>(1, 2) = 100;
    plain.at<uchar>(1, 3) = 101;
    plain.at<uchar>(10, 5) = 151;
    const cv::Mat scaled = scaledCandidate(plain, candidate(rect));
    EXPECT_EQ(scaled.at<uchar>(0, 0), 0);
    EXPECT_EQ(scaled.at<uchar>(0, 1), 5);
    EXPECT_EQ(scaled.at<uchar>(9, 3), 255);
    EXPECT_EQ(scaled.at<uchar>(5, 5), 150);  // (130 - 100) x 5
}

TEST(ScoreCandidates, CropOfOneGreyLevelStretchesToBlack) {
    const cv::Rect rect(3, 2, 9, 20);
    const cv::Mat plain(30, 20, CV_8UC1, cv::Scalar(77));
    const cv::Mat scaled = scaledCandidate(plain, candidate(rect));
    EXPECT_EQ(scaled.size(), cv::Size(11, 24));
    EXPECT_EQ(cv::countNonZero(scaled), 0);

    // Black as it is, white once inverted: the pixel network reads it only in the second pass.
    cv::dnn::Net net = loadNetwork(pixelNetwork(12, 12, 7, 11));
    std::vector<CandidateBox> candidates = {candidate(rect)};
    EXPECT_EQ(scoreCandidates(candidates, plain, net).size(), 1u);
    EXPECT_EQ(lastClassShown(net), 7);
}

TEST(ScoreCandidates, LeavesThePlainImageUnchanged) {
    const std::vector<cv::Rect> rects = {{5, 5, 20, 24}, {35, 5, 5, 24}};
    const cv::Mat plain = plainWithBrightBoxes(rects);
    const cv::Mat before = plain.clone();
    cv::dnn::Net net = loadNetwork(constantNetwork(11));
    std::vector<CandidateBox> candidates = {candidate(rects[0]), candidate(rects[1])};
    scoreCandidates(candidates, plain, net);
    EXPECT_EQ(cv::countNonZero(plain != before), 0);
}

}  // namespace
}  // namespace readout::testing
