#pragma once

#include <vector>

#include <torch/torch.h>

namespace readout::train {

// The per-column class log-probabilities (batch x classes x columns) that the CTC loss reads from the network's
// scores. A row whose points carry no label cannot say whether a column holds a point or nothing: there the
// point's probability is counted as the blank's (and the point itself left out), so the loss neither rewards nor
// punishes reading a point, and the network is not taught to overlook the points real rows do show.
torch::Tensor rowLogProbabilities(const torch::Tensor& scores, const std::vector<bool>& pointsLabelled);

}  // namespace readout::train
