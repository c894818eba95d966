// The row recogniser's training pieces: its export, the measure of its readings, and the rows it learns from.
#include <cmath>

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "augment_row.h"
#include "background_rows.h"
#include "export_check.h"
#include "scrambled_batch_norms.h"
#include "forward_plane.h"
#include "row_alphabet.h"
#include "row_input.h"
#include "row_network.h"
#include "train_recogniser.h"

namespace readout::train {
namespace {

TEST(RowNetwork, ExportsWithItsNormalisationFoldedSoOpenCVComputesWhatLibtorchDoes) {
    torch::manual_seed(3);
    RowNet net;
    scrambleBatchNorms(net->features);
    net->eval();
    cv::dnn::Net opencv = loadWithOpenCV(exportRowNetwork(net));
    for (int width : {16, 100, 212}) {
        cv::Mat input(reader::rowHeight, width, CV_32F);
        cv::randu(input, -2.0, 2.0);
        torch::NoGradGuard noGrad;
        const torch::Tensor expected =
            torch::softmax(net->forward(torch::from_blob(input.ptr<float>(), {1, 1, input.rows, input.cols})), 1)
                .squeeze(0).squeeze(1).contiguous();
        const cv::Mat out = reader::forwardPlane(input, opencv);
        ASSERT_EQ(out.size[1], reader::rowClassCount);
        ASSERT_EQ(out.size[3], width / reader::rowColumnStride);
        const cv::Mat got(out.size[1], out.size[3], CV_32F, const_cast<float*>(out.ptr<float>()));
        const cv::Mat want(static_cast<int>(expected.size(0)), static_cast<int>(expected.size(1)), CV_32F,
                           expected.data_ptr<float>());
        EXPECT_LT(cv::norm(got, want, cv::NORM_INF), 1e-5) << width;
    }
}

// Scores that read `text` at one column per character, blanks between, each character with the probability.
cv::Mat scoresReading(const std::string& text, float probability = 1) {
    cv::Mat scores(reader::rowClassCount, static_cast<int>(2 * text.size() + 1), CV_32F, cv::Scalar(0));
    for (int c = 0; c < scores.cols; ++c) scores.at<float>(reader::blankClass, c) = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        scores.at<float>(reader::blankClass, static_cast<int>(2 * i + 1)) = 1 - probability;
        scores.at<float>(reader::classOfSymbol(text[i]), static_cast<int>(2 * i + 1)) = probability;
    }
    return scores;
}

TEST(ExactAtCoverage, KeepsTheMostConfidentRowsAndSaysHowManyAreRight) {
    // Row i reads reads[i] with probability probabilities[i] and nothing beside it, so as surely as the square
    // root of that; every row shows "5".
    const std::vector<std::string> reads = {"5", "6", "5", "6"};
    const std::vector<float> probabilities = {0.95f, 0.85f, 0.75f, 0.6f};
    std::vector<LabelledRow> rows(4);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].input = cv::Mat(1, 1, CV_32F, cv::Scalar(static_cast<float>(i)));
        rows[i].text = "5";
    }
    const auto scoresOf = [&](const cv::Mat& input) {
        const size_t i = static_cast<size_t>(input.at<float>(0, 0));
        return scoresReading(reads[i], probabilities[i]);
    };
    const std::vector<CoveragePoint> points = exactAtCoverage(rows, scoresOf, {1.0, 0.75, 0.5, 0.25});
    ASSERT_EQ(points.size(), 4u);
    EXPECT_DOUBLE_EQ(points[0].exact, 0.5);
    EXPECT_FLOAT_EQ(static_cast<float>(points[0].confidence), std::sqrt(0.6f));
    EXPECT_NEAR(points[1].exact, 2.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(points[2].exact, 0.5);
    EXPECT_FLOAT_EQ(static_cast<float>(points[2].confidence), std::sqrt(0.85f));
    EXPECT_DOUBLE_EQ(points[3].exact, 1.0);
    EXPECT_DOUBLE_EQ(points[3].answered, 0.25);
}

TEST(ExactShare, ComparesRealRowsWithoutTheirPoints) {
    // Each row's input holds the text it will be read as, in its first pixel's place in this table.
    const std::vector<std::string> readAs = {"12.5", "125", "12.5", "7"};
    std::vector<LabelledRow> rows;
    for (const auto& [text, labelled] : std::vector<std::pair<std::string, bool>>{{"12.5", true}, {"12.5", true},
                                                                                 {"125", false}, {"8", true}}) {
        LabelledRow row;
        row.input = cv::Mat(1, 1, CV_32F, cv::Scalar(static_cast<float>(rows.size())));
        row.text = text;
        row.pointsLabelled = labelled;
        rows.push_back(row);
    }
    const auto scoresOf = [&](const cv::Mat& input) {
        return scoresReading(readAs[static_cast<size_t>(input.at<float>(0, 0))]);
    };
    // Right: the first (exactly), the third (its point is not labelled); wrong: the second (lost point), the last.
    EXPECT_DOUBLE_EQ(exactShare(rows, scoresOf), 0.5);
    EXPECT_DOUBLE_EQ(exactShare({}, scoresOf), 0.0);
}

TEST(AugmentRealRow, ChangesTheLookNotTheHeightAndRepeatsForItsSeed) {
    cv::Mat row(30, 90, CV_8U, cv::Scalar(200));
    row(cv::Rect(10, 5, 12, 20)).setTo(40);
    bool resized = false;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        RandomSource a(seed), b(seed);
        const cv::Mat once = augmentRealRow(row, a), again = augmentRealRow(row, b);
        ASSERT_EQ(once.type(), CV_8U);
        EXPECT_EQ(once.rows, row.rows);
        EXPECT_GE(once.cols, row.cols / 2 - 1);
        EXPECT_LE(once.cols, (row.cols + row.rows / 2) * 3 + 1);  // a slant widens it by under half its height
        EXPECT_EQ(cv::norm(once, again, cv::NORM_INF), 0) << seed;
        resized = resized || once.cols != row.cols;
    }
    EXPECT_TRUE(resized);
}

TEST(SlantedRow, MovesTheTopRightByTheSlantAndKeepsTheWholeRow) {
    cv::Mat row(40, 60, CV_8U, cv::Scalar(220));
    row(cv::Rect(10, 0, 6, 40)).setTo(30);  // an upright bar at the left edge's side
    const cv::Mat slanted = slantedRow(row, 0.25);
    ASSERT_EQ(slanted.rows, 40);
    EXPECT_EQ(slanted.cols, 60 + 10);
    const auto barStart = [&](int y) {
        for (int x = 0; x < slanted.cols; ++x)
            if (slanted.at<uchar>(y, x) < 125) return x;
        return -1;
    };
    // Bottom row unmoved, top row moved right by a quarter of the height; the slanted bar still all there.
    EXPECT_NEAR(barStart(39), 10, 1);
    EXPECT_NEAR(barStart(0), 20, 1);
    EXPECT_NEAR(cv::countNonZero(slanted < 125), cv::countNonZero(row < 125), 40);
}

TEST(BackgroundRow, KeepsClearOfEveryDigitAndGivesUpWhenThereIsNoRoom) {
    cv::Mat photo(200, 300, CV_8U);
    cv::randu(photo, 0, 255);
    const std::vector<cv::Rect> digits = {{40, 40, 20, 30}, {200, 120, 20, 30}};
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        RandomSource random(seed);
        const cv::Mat cut = cutBackgroundRow(photo, digits, random);
        if (cut.empty()) continue;
        EXPECT_GT(cut.cols, cut.rows);
        // Where the cut came from: it shares its pixels with the photo's.
        cv::Mat found;
        cv::matchTemplate(photo, cut, found, cv::TM_SQDIFF);
        cv::Point at;
        cv::minMaxLoc(found, nullptr, nullptr, &at);
        for (const cv::Rect& d : digits) EXPECT_EQ((cv::Rect(at, cut.size()) & d).area(), 0) << seed;
    }
    RandomSource random(1);
    EXPECT_TRUE(cutBackgroundRow(photo, {{0, 0, 300, 200}}, random).empty());
}

}  // namespace
}  // namespace readout::train
