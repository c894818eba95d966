#pragma once

#include <opencv2/dnn.hpp>
#include <torch/torch.h>

#include "caffe/caffe_writer.h"

namespace readout::train {

// The row recogniser: six convolutions, each with batch normalisation and ReLU, that bring a 32-pixel-high row
// down to one row of features per four input columns, and a 1 x 1 convolution scoring every class there.
// forward gives the scores before the softmax: batch x classes x 1 x columns.
struct RowNetImpl : torch::nn::Module {
    RowNetImpl();
    torch::Tensor forward(torch::Tensor x);

    torch::nn::Sequential features;
    torch::nn::Conv2d classes{nullptr};
};
TORCH_MODULE(RowNet);

// The trained network for the Caffe writer: each batch normalisation folded into the convolution before it, and
// a softmax over the classes as "prob".
caffe::Network exportRowNetwork(RowNet& net);

// The row recogniser of a model folder, as OpenCV read its Caffe files, set into net: in eval mode it then computes
// what OpenCV does (see loadStages). Throws when the files are not of this network.
void loadRowNetwork(RowNet& net, const cv::dnn::Net& opencv);

}  // namespace readout::train
