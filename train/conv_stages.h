#pragma once

#include <string>
#include <vector>

#include <opencv2/dnn.hpp>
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

// The reverse of appendStages: the convolutions of a network read by OpenCV (conv1, conv2, ... as appendStages names
// them) set into the modules, each batch normalisation made the identity but for its shift, which takes the
// convolution's bias; in eval mode the modules then compute what OpenCV does. Throws when a layer is missing or
// its weights are not of the stage's shape.
void loadStages(torch::nn::Sequential& modules, const std::vector<ConvStage>& stages, const cv::dnn::Net& net);

// A 1 x 1 (or any) convolution with a bias, set from the OpenCV layer of that name; throws as loadStages does.
void loadConvolution(torch::nn::Conv2d& conv, const cv::dnn::Net& net, const std::string& layer);

// Keeps every batch normalisation of the modules at its statistics (eval mode) while the rest trains: a network
// started from exported weights has no batch statistics to learn from a few photos, only its scales and shifts.
void holdNormalisation(torch::nn::Sequential& modules);

// A tensor's shape and values, for the Caffe writer.
caffe::Blob blobOf(const torch::Tensor& tensor);

}  // namespace readout::train
