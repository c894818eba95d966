/*
 * Sets the rate, computes and differentiates the loss, clips the gradients and updates the
 * weights, in that order.
 */
#include "clipped_step.h"

#include "learning_rate.h"

namespace readout::train {

double clippedStep(torch::optim::Adam& optimizer, const std::vector<torch::Tensor>& parameters, double rate,
                   const std::function<torch::Tensor()>& batchLoss) {
    setLearningRate(optimizer, rate);
    // backward() adds to existing gradients, so the last step's must go first.
    optimizer.zero_grad();
    const torch::Tensor loss = batchLoss();
    loss.backward();
    torch::nn::utils::clip_grad_norm_(parameters, maxGradientNorm);
    optimizer.step();
    return loss.item<double>();
}

}  // namespace readout::train
