#include "row_network.h"

#include "conv_stages.h"
#include "row_alphabet.h"
#include "row_input.h"

namespace readout::train {

namespace {

// 32 x W -> 16 x W/2 -> 8 x W/4 -> 4 x W/4 -> 2 x W/4 -> 1 x W/4, and a last 1 x 7 stage that widens each
// column's view to about 74 input columns, two or three digits. The later stages are wide (96, 160): with 64 and
// 128 the reader read fewer real photos whole.
const std::vector<ConvStage> stages = {
    {16, {3, 3, 1, 1, 1, 1}, {2, 2, 2, 2, 0, 0}},
    {32, {3, 3, 1, 1, 1, 1}, {2, 2, 2, 2, 0, 0}},
    {64, {3, 3, 1, 1, 1, 1}, {2, 1, 2, 1, 0, 0}},
    {96, {3, 3, 1, 1, 1, 1}, {2, 1, 2, 1, 0, 0}},
    {160, {2, 7, 1, 1, 0, 3}, {0, 0, 1, 1, 0, 0}},
    {160, {1, 7, 1, 1, 0, 3}, {0, 0, 1, 1, 0, 0}},
};

static_assert(reader::rowHeight == 32 && reader::rowColumnStride == 4, "the stages fit 32-pixel rows, stride 4");

}  // namespace

RowNetImpl::RowNetImpl() {
    features = register_module("features", sequentialOf(stages));
    classes = register_module("classes", torch::nn::Conv2d(torch::nn::Conv2dOptions(stages.back().outputs,
                                                                                    reader::rowClassCount, 1)));
}

torch::Tensor RowNetImpl::forward(torch::Tensor x) { return classes->forward(features->forward(x)); }

caffe::Network exportRowNetwork(RowNet& net) {
    torch::NoGradGuard noGrad;
    caffe::Network n;
    n.name = "row-recogniser";
    // The width is only where a reader starts: rows of any width multiple of the stride are read.
    n.layers.push_back(caffe::inputLayer("data", {1, 1, reader::rowHeight, 128}));
    const std::string bottom = appendStages(n, stages, net->features, "data");
    n.layers.push_back(caffe::convolutionLayer("classes", bottom, "classes", reader::rowClassCount, caffe::Kernel2D{},
                                               blobOf(net->classes->weight), blobOf(net->classes->bias)));
    n.layers.push_back(caffe::softmaxLayer("prob", "classes", "prob"));
    return n;
}

void loadRowNetwork(RowNet& net, const cv::dnn::Net& opencv) {
    loadStages(net->features, stages, opencv);
    loadConvolution(net->classes, opencv, "classes");
}

}  // namespace readout::train
