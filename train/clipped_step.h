#pragma once

#include <functional>
#include <vector>

#include <torch/torch.h>

namespace readout::train {

constexpr double maxGradientNorm = 5.0;

// One optimiser step at the given rate on a batch: its loss's gradients, clipped to maxGradientNorm over the
// parameters, then the update. Returns the batch's loss.
double clippedStep(torch::optim::Adam& optimizer, const std::vector<torch::Tensor>& parameters, double rate,
                   const std::function<torch::Tensor()>& batchLoss);

}  // namespace readout::train
