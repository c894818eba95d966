/*
 * Computes a step's learning rate and sets it on every parameter group of an Adam optimiser.
 */
#include "learning_rate.h"

#include <algorithm>
#include <cmath>

namespace readout::train {

double warmCosineRate(double base, int64_t step, int64_t steps, int warmUpSteps) {
    const double progress = static_cast<double>(step) / std::max<int64_t>(1, steps);
    // Counting from step + 1 gives step 0 of 100 warm-up steps a hundredth of base, not zero.
    const double warm = std::min(1.0, (step + 1) / static_cast<double>(warmUpSteps));
    return base * warm * 0.5 * (1.0 + std::cos(M_PI * std::min(1.0, progress)));
}

void setLearningRate(torch::optim::Adam& optimizer, double rate) {
    for (auto& group : optimizer.param_groups()) static_cast<torch::optim::AdamOptions&>(group.options()).lr(rate);
}

}  // namespace readout::train
