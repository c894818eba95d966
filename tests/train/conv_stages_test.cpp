#include "conv_stages.h"

#include <gtest/gtest.h>

#include "export_check.h"
#include "forward_plane.h"
#include "scrambled_batch_norms.h"

namespace readout::train {
namespace {

// The trainer's modules and their export compute the same, pooling with a padded window included (which keeps a
// plane's size): a pool's padding is part of both or of neither.
TEST(ConvStages, ExportComputesWhatTheModulesDoWithPaddedAndPlainPools) {
    const std::vector<ConvStage> stages = {{6, {3, 3, 2, 2, 1, 1}, {2, 2, 2, 2, 0, 0}},
                                           {8, {3, 3, 1, 1, 1, 1}, {3, 3, 1, 1, 1, 1}}};
    torch::manual_seed(4);
    torch::nn::Sequential modules = sequentialOf(stages);
    scrambleBatchNorms(modules);
    modules->eval();
    caffe::Network network;
    network.name = "stages";
    network.layers.push_back(caffe::inputLayer("data", {1, 1, 24, 40}));
    appendStages(network, stages, modules, "data");
    cv::dnn::Net opencv = loadWithOpenCV(network);

    const cv::Mat plane = randomCheckInput({40, 24}, 7);
    torch::NoGradGuard noGrad;
    const torch::Tensor expected =
        modules->forward(torch::from_blob(const_cast<float*>(plane.ptr<float>()), {1, 1, plane.rows, plane.cols}))
            .contiguous();
    ASSERT_EQ(expected.sizes(), (std::vector<int64_t>{1, 8, 6, 10}));
    const cv::Mat fromTorch(1, static_cast<int>(expected.numel()), CV_32F, expected.data_ptr<float>());
    // Infinite when OpenCV's output has another size.
    const auto throughOpenCV = [&](const cv::Mat& in) { return reader::forwardPlane(in, opencv); };
    EXPECT_LE(largestForwardDifference({plane}, {fromTorch}, throughOpenCV), 1e-4);
}

}  // namespace
}  // namespace readout::train
