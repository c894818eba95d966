#pragma once

#include <cstdint>

#include <torch/torch.h>

namespace readout::train {

// A step's learning rate: a linear warm-up over warmUpSteps, then cosine decay over all the run's steps.
double warmCosineRate(double base, int64_t step, int64_t steps, int warmUpSteps);

void setLearningRate(torch::optim::Adam& optimizer, double rate);

}  // namespace readout::train
