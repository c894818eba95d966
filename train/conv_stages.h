#pragma once

#include <string>
#include <vector>

#include <torch/torch.h>

#include "caffe/caffe_writer.h"

namespace readout::train {

// One stage of a convolutional network as the trainer builds and exports it: a convolution without bias, batch
// normalisation, ReLU, then max pooling unless the pool's height is 0.
struct ConvStage {
    int outputs;
    caffe::Kernel2D kernel;
    caffe::Kernel2D pool;
};

constexpr double batchNormEpsilon = 1e-5;

// The stages as libtorch modules, from a single-channel input.
torch::nn::Sequential sequentialOf(const std::vector<ConvStage>& stages);

// The stages' layers for the Caffe writer, each batch normalisation folded into the convolution before it,
// appended to the network after its layer `bottom`; returns the name of the last layer's output.
std::string appendStages(caffe::Network& network, const std::vector<ConvStage>& stages, torch::nn::Sequential& modules,
                         const std::string& bottom);

// A tensor's shape and values, for the Caffe writer.
caffe::Blob blobOf(const torch::Tensor& tensor);

}  // namespace readout::train
