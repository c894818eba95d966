#pragma once

#include <torch/torch.h>

namespace readout::train {

// Batch normalisation statistics and scales far from their defaults, so that a mistake in folding them shows.
inline void scrambleBatchNorms(torch::nn::Sequential& features) {
    torch::NoGradGuard noGrad;
    for (auto& module : features->children())
        if (auto* norm = module->as<torch::nn::BatchNorm2dImpl>()) {
            norm->running_mean.uniform_(-0.5, 0.5);
            norm->running_var.uniform_(0.5, 2.0);
            norm->weight.uniform_(0.5, 1.5);
            norm->bias.uniform_(-0.2, 0.2);
        }
}

}  // namespace readout::train
