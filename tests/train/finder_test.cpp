// The row finder's training pieces: its labels (which the reader's decoding must read back), its export, and the
// examples it learns from.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "export_check.h"
#include "scrambled_batch_norms.h"
#include "finder_examples.h"
#include "finder_input.h"
#include "finder_network.h"
#include "finder_targets.h"
#include "finder_validation.h"
#include "real_finder_samples.h"
#include "forward_plane.h"

namespace readout::train {
namespace {

// points() starts at the bottom left, so the corners are reordered to top left, top right, bottom
// right, bottom left. A level box of 200 x 40 at (160, 120) gives (60, 100), (260, 100), (260,
// 140), (60, 140).
RowQuad quadAround(cv::Point2f centre, float length, float height, float degrees) {
    const cv::RotatedRect box(centre, cv::Size2f(length, height), degrees);
    cv::Point2f p[4];
    box.points(p);  // bottom left, top left, top right, bottom right for a box lying level
    return {{p[1], p[2], p[3], p[0]}};
}

TEST(FinderTargets, ReadBackAsTheirRowsByTheReadersDecoding) {
    const struct {
        std::vector<RowQuad> rows;
        const char* what;
    } cases[] = {
        {{quadAround({160, 120}, 200, 40, 0)}, "one level row"},
        {{quadAround({150, 100}, 180, 32, 10)}, "a row turned 10 degrees"},
        {{quadAround({120, 60}, 160, 48, 0), quadAround({140, 150}, 120, 24, 0), quadAround({250, 200}, 60, 16, 0)},
         "three rows of different heights"},
        {{quadAround({100, 100}, 22, 36, 0)}, "one digit"},
    };
    for (const auto& c : cases) {
        // The size is in cells, not pixels: 40 x 32 cells of 8 pixels cover 320 x 256.
        const FinderTargets t = finderTargets(c.rows, {40, 32});
        // The labels take the place of the network's output, with cores at a confident 0.9 instead
        // of a perfect 1, so only labelling and decoding are tested.
        cv::Mat scores = t.core * 0.9;
        const std::vector<reader::FoundRow> found = reader::rowsOfMaps(scores, t.logHeight, 1.0);
        // An equal count rules out rows that were merged, split or lost; the overlap below then
        // checks their places.
        ASSERT_EQ(found.size(), c.rows.size()) << c.what;
        for (const RowQuad& row : c.rows) {
            // The decoder's order is not relied on: each labelled row is matched with whichever
            // found row overlaps it most.
            double best = 0;
            for (const reader::FoundRow& f : found) best = std::max(best, overlapOf(f.box, row));
            EXPECT_GT(best, 0.6) << c.what;
        }
    }
}

// The row spans 60 to 260 across and 96 to 144 down. Cells are read as (row, column), so (14, 19)
// is centred on (156, 116), near the middle. Cell (12, 19) lies only 4 pixels below the top edge
// and (14, 8) only 8 pixels from the left one: both are on the row but outside its core, so they
// get no weight.
TEST(FinderTargets, WeighNothingAroundACoreAndEverythingElse) {
    const RowQuad row = quadAround({160, 120}, 200, 48, 0);
    const FinderTargets t = finderTargets({row}, {40, 30});
    // Cell (x, y) is centred on (8x + 4, 8y + 4).
    EXPECT_EQ(t.core.at<float>(14, 19), 1.0f) << "the middle of the row";
    EXPECT_EQ(t.weight.at<float>(14, 19), 1.0f);
    // Heights are learned as the logarithm of the height in cells: 48 / 8 = 6, and log 6 is about
    // 1.79.
    EXPECT_NEAR(t.logHeight.at<float>(14, 19), std::log(48.0 / reader::finderStride), 1e-5);
    EXPECT_EQ(t.core.at<float>(12, 19), 0.0f) << "the top of its digits, outside the core";
    EXPECT_EQ(t.weight.at<float>(12, 19), 0.0f);
    EXPECT_EQ(t.core.at<float>(14, 8), 0.0f) << "its first digit's left edge";
    EXPECT_EQ(t.weight.at<float>(14, 8), 0.0f);
    EXPECT_EQ(t.weight.at<float>(3, 3), 1.0f) << "far from it: not a row";
    EXPECT_EQ(t.core.at<float>(3, 3), 0.0f);
    // An image without rows still gets valid targets, with an empty core.
    EXPECT_EQ(cv::countNonZero(finderTargets({}, {40, 30}).core), 0);
}

// A pump photo labelled by its volume alone: the sale above it and the price below are neither rows nor not.
TEST(FinderTargets, WeighNothingInTheUnsureBandAboutAHarvestedRowButItsCore) {
    // The volume spans 100 to 220 across and 108 to 132 down. Column 29 is centred on 236, which
    // is 16 pixels past its end and inside the band; column 36 is at 292, three heights past it
    // and outside.
    const RowQuad volume = quadAround({160, 120}, 120, 24, 0);
    const FinderTargets t = finderTargets({volume}, {40, 30}, {unsureAround(volume)});
    EXPECT_EQ(t.core.at<float>(14, 19), 1.0f) << "the volume's middle stays a row";
    EXPECT_EQ(t.weight.at<float>(14, 19), 1.0f);
    EXPECT_EQ(t.weight.at<float>(14 - 8, 19), 0.0f) << "the sale's place, three heights above";
    EXPECT_EQ(t.weight.at<float>(14 + 8, 19), 0.0f) << "the price's place, below";
    EXPECT_EQ(t.weight.at<float>(14, 19 + 10), 0.0f) << "a height past its end";
    EXPECT_EQ(t.weight.at<float>(14, 36), 1.0f) << "beside the display, beyond the band";
    EXPECT_EQ(t.weight.at<float>(2, 19), 1.0f) << "far above: not a row";
}

TEST(FinderNetwork, ExportsWithItsNormalisationFoldedSoOpenCVComputesWhatLibtorchDoes) {
    torch::manual_seed(5);
    FinderNet net;
    scrambleBatchNorms(net->features);
    net->eval();
    cv::dnn::Net opencv = loadWithOpenCV(exportFinderNetwork(net));
    // Both sizes are multiples of the stride of 8, so the output is exactly 8 x 6 and 15 x 10
    // cells. Two shapes show that the export is not tied to one input size.
    for (const cv::Size size : {cv::Size(64, 48), cv::Size(120, 80)}) {
        cv::Mat input(size, CV_32F);
        cv::randu(input, -2.0, 2.0);
        torch::NoGradGuard noGrad;
        const torch::Tensor expected =
            net->forward(torch::from_blob(input.ptr<float>(), {1, 1, input.rows, input.cols})).contiguous();
        const cv::Mat out = reader::forwardPlane(input, opencv);
        ASSERT_EQ(out.size[1], reader::finderOutputs);
        ASSERT_EQ(out.size[2], size.height / reader::finderStride);
        ASSERT_EQ(out.size[3], size.width / reader::finderStride);
        const cv::Mat want(1, static_cast<int>(expected.numel()), CV_32F, expected.data_ptr<float>());
        // The four-dimensional output is flattened to one row to match the libtorch values, which
        // are laid out in the same channel, row, column order.
        EXPECT_LT(cv::norm(out.reshape(1, 1), want, cv::NORM_INF), 1e-4) << size;
    }
}

// The digits' union runs from x = 10 to 30 + 8 = 38 and from y = 19 to 21 + 14 = 35, which the
// level quad must match. Corner 0 is the top left and corner 2 the bottom right.
TEST(QuadOfField, JoinsTheDigitsAlongTheFieldsLine) {
    RealField level;
    level.digits = {{10, 20, 8, 14}, {20, 21, 8, 14}, {30, 19, 8, 15}};
    level.box = level.digits[0] | level.digits[1] | level.digits[2];
    const RowQuad quad = quadOfField(level);
    EXPECT_NEAR(quad.corners[0].x, 10, 1e-3);
    EXPECT_NEAR(quad.corners[0].y, 19, 1e-3);
    EXPECT_NEAR(quad.corners[2].x, 38, 1e-3);
    EXPECT_NEAR(quad.corners[2].y, 35, 1e-3);

    RealField turned = level;
    turned.angle = 20;
    const RowQuad tilted = quadOfField(turned);
    EXPECT_GT(tilted.corners[1].y, tilted.corners[0].y) << "its top edge runs down to the right";
    for (const cv::Rect& d : level.digits) {
        std::vector<cv::Point2f> outline(tilted.corners.begin(), tilted.corners.end());
        const cv::Point2f centre(d.x + d.width / 2.0f, d.y + d.height / 2.0f);
        // pointPolygonTest gives a positive value inside and 0 on the edge, so a centre on the
        // outline still passes.
        EXPECT_GE(cv::pointPolygonTest(outline, centre, false), 0) << "every digit inside";
    }
}

TEST(FinderExample, IsASquareCutWithItsRowsLabelledAndRepeatsForItsSeed) {
    FinderSample sample;
    sample.image = cv::Mat(600, 800, CV_8U, cv::Scalar(200));
    const cv::Rect digits(300, 250, 200, 60);
    sample.image(digits).setTo(30);
    sample.rows = {{{cv::Point2f(300, 250), cv::Point2f(500, 250), cv::Point2f(500, 310), cv::Point2f(300, 310)}}};
    int withCore = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // Two generators with the same seed must lead to identical cuts, so the example may draw
        // randomness from nowhere else.
        RandomSource a(seed), b(seed);
        const FinderExample one = finderExample(sample, a), again = finderExample(sample, b);
        ASSERT_EQ(one.input.size(), cv::Size(exampleSide, exampleSide));
        ASSERT_EQ(one.targets.core.size(), cv::Size(exampleSide / reader::finderStride, exampleSide / reader::finderStride));
        EXPECT_EQ(cv::norm(one.input, again.input, cv::NORM_INF), 0.0);
        EXPECT_EQ(cv::norm(one.targets.core, again.targets.core, cv::NORM_INF), 0.0);
        // A cut may miss the row or hold no core. It has already been checked for size and
        // repeatability, but it has no labelled cells to compare.
        if (cv::countNonZero(one.targets.core) == 0) continue;
        ++withCore;
        // The labelled cells lie on the dark block (or light, when the light was turned over): far from the mean.
        cv::Mat cellMeans;
        // Area averaging reduces each stride-sized block of input to one value, so the means line
        // up with the target cells and the core can serve as a mask.
        cv::resize(one.input, cellMeans, one.targets.core.size(), 0, 0, cv::INTER_AREA);
        EXPECT_GT(cv::mean(cv::abs(cellMeans), one.targets.core > 0)[0], 0.8) << seed;
    }
    // At least half of the 12 seeds must show the row; otherwise the brightness check above could
    // pass by hardly running.
    EXPECT_GE(withCore, 6) << "most cuts are around the row";
}

}  // namespace
}  // namespace readout::train
