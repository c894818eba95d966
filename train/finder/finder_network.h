#pragma once

#include <torch/torch.h>

#include "caffe/caffe_writer.h"

namespace readout::train {

// The row finder: six convolutions, each with batch normalisation and ReLU, that bring the photo down to one cell
// per finderStride pixels, and a 1 x 1 convolution giving each cell's finderOutputs values: the score (before
// the sigmoid) of lying in a row's core and the log of its row's height in cells.
struct FinderNetImpl : torch::nn::Module {
    FinderNetImpl();
    torch::Tensor forward(torch::Tensor x);

    torch::nn::Sequential features;
    torch::nn::Conv2d cells{nullptr};
};
TORCH_MODULE(FinderNet);

// The trained network for the Caffe writer, each batch normalisation folded into the convolution before it; its
// output "cells" is forward's.
caffe::Network exportFinderNetwork(FinderNet& net);

}  // namespace readout::train
