// The recognition budget: every allowance, given exactly what a reading spends of it, still reads; one less and
// the reading gives nothing. The caps on accepted boxes and on region boxes hold at their bounds.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "api/recognize_image.h"
#include "common/recognition_budget.h"
#include "regions/find_text_regions.h"
#include "support/fixture_networks.h"
#include "support/scenes.h"

namespace readout::testing {
namespace {

struct Allowance {
    const char* name;
    int64_t RecognitionBudget::*member;
};

// The local threshold decides a small scene's lines by its error bound alone; its allowance is tested on
// binarizeLocal itself, with a line that needs ordered sums.
constexpr Allowance allowances[] = {
    {"contours", &RecognitionBudget::contours},       {"candidates", &RecognitionBudget::candidates},
    {"line boxes", &RecognitionBudget::lineBoxes},    {"line pixels", &RecognitionBudget::linePixels},
    {"glyph reads", &RecognitionBudget::glyphReads},
};

std::string read(const cv::Mat& image, cv::dnn::Net& net, const RecognitionBudget& budget,
                 StageReport* report = nullptr) {
    cv::Mat copy = image.clone();
    return recognizeImage(copy, net, report, budget);
}

TEST(RecognitionBudget, EachAllowanceReadsWithWhatItSpendsAndNothingWithLess) {
    cv::dnn::Net net = loadNetwork(constantNetwork(7));
    const cv::Mat scene = panelScene(4);
    StageReport full;
    const std::string text = read(scene, net, {}, &full);
    ASSERT_FALSE(text.empty());
    for (const Allowance& allowance : allowances) {
        const int64_t spent = RecognitionBudget{}.*allowance.member - full.budgetLeft.*allowance.member;
        ASSERT_GT(spent, 0) << allowance.name;
        RecognitionBudget exact;
        exact.*allowance.member = spent;
        EXPECT_EQ(read(scene, net, exact), text) << allowance.name;
        RecognitionBudget less;
        less.*allowance.member = spent - 1;
        EXPECT_EQ(read(scene, net, less), "") << allowance.name;
    }
}

// A row of solid dark blocks too narrow to be regions themselves: each is a candidate twice (its outline and the
// hole it leaves in the light side), and the network reads every candidate as a digit.
cv::Mat blockRow(int blocks) {
    cv::Mat image(40, blocks * 7 + 20, CV_8UC1, cv::Scalar(220));
    for (int b = 0; b < blocks; ++b) image(cv::Rect(10 + 7 * b, 14, 5, 12)).setTo(30);
    return image;
}

TEST(RecognitionBudget, ARegionWithMoreBoxesReadAsDigitsThanAllowedReadsNothing) {
    cv::dnn::Net net = loadNetwork(constantNetwork(7));
    for (const int blocks : {400, 600}) {
        StageReport report;
        const std::string text = read(blockRow(blocks), net, {}, &report);
        ASSERT_FALSE(report.regions.empty());
        const auto accepted = static_cast<int64_t>(report.regions.back().accepted.size());
        EXPECT_EQ(accepted, 2 * blocks);
        EXPECT_EQ(text.empty(), accepted > maxAcceptedInRegion) << blocks << " blocks";
    }
}

// Bright squares on a dark ground, each a region box of its own.
cv::Mat squares(int count) {
    const int perRow = 32;
    cv::Mat image(16 * (count / perRow + 1) + 8, 16 * perRow + 8, CV_8UC1, cv::Scalar(30));
    for (int i = 0; i < count; ++i) image(cv::Rect(6 + 16 * (i % perRow), 6 + 16 * (i / perRow), 12, 12)).setTo(230);
    return image;
}

TEST(RecognitionBudget, TheRegionFinderProposesNoMoreBoxesThanItsLimit) {
    for (const int count : {100, 1100}) {
        cv::Mat plain = squares(count);
        cv::Mat sharpened = sharpenWithBorder(plain);
        cv::copyMakeBorder(plain, plain, 1, 1, 1, 1, cv::BORDER_REPLICATE);
        const TextRegions regions = findTextRegions(sharpened, plain);
        EXPECT_EQ(regions.rects.size(), std::min<size_t>(count, maxRegionBoxes) + 1) << count << " squares";
    }
}

}  // namespace
}  // namespace readout::testing
