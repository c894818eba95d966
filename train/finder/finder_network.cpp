#include "finder_network.h"

#include "conv_stages.h"
#include "finder_input.h"

namespace readout::train {

namespace {

// x/2 (a strided first convolution: full-size convolutions cost most), x/4, x/8, then three more at x/8 for a
// view of about 80 photo pixels around each cell.
const std::vector<ConvStage> stages = {
    {16, {3, 3, 2, 2, 1, 1}, {2, 2, 2, 2, 0, 0}}, {32, {3, 3, 1, 1, 1, 1}, {2, 2, 2, 2, 0, 0}},
    {48, {3, 3, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0}}, {48, {3, 3, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0}},
    {48, {3, 3, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0}}, {48, {3, 3, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0}},
};

static_assert(reader::finderStride == 8, "the stages bring the photo down by 8");

}  // namespace

FinderNetImpl::FinderNetImpl() {
    features = register_module("features", sequentialOf(stages));
    cells = register_module("cells", torch::nn::Conv2d(torch::nn::Conv2dOptions(stages.back().outputs,
                                                                                reader::finderOutputs, 1)));
}

torch::Tensor FinderNetImpl::forward(torch::Tensor x) { return cells->forward(features->forward(x)); }

caffe::Network exportFinderNetwork(FinderNet& net) {
    torch::NoGradGuard noGrad;
    caffe::Network n;
    n.name = "row-finder";
    // The size is only where a reader starts: photos of any size multiple of the stride are read.
    n.layers.push_back(caffe::inputLayer("data", {1, 1, 384, 512}));
    const std::string bottom = appendStages(n, stages, net->features, "data");
    n.layers.push_back(caffe::convolutionLayer("cells", bottom, "cells", reader::finderOutputs, caffe::Kernel2D{},
                                               blobOf(net->cells->weight), blobOf(net->cells->bias)));
    return n;
}

}  // namespace readout::train
