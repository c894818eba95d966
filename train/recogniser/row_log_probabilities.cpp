/*
 * Turns the network's scores into log-probabilities for the loss, choosing for each row between
 * the plain blank and point classes and a merged pair; the other classes pass through unchanged.
 */
#include "row_log_probabilities.h"

#include "row_alphabet.h"

namespace readout::train {

namespace {

// Low enough to rule out a path through the class, yet finite, so that sums in the loss stay
// finite.
constexpr float leftOut = -1e4f;  // the log-probability of a class left out of a row's loss

}  // namespace

torch::Tensor rowLogProbabilities(const torch::Tensor& scores, const std::vector<bool>& pointsLabelled) {
    TORCH_CHECK(scores.dim() == 3 && scores.size(0) == static_cast<int64_t>(pointsLabelled.size()),
                "scores must be batch x classes x columns, one row per label");
    const torch::Tensor logProbabilities = torch::log_softmax(scores, 1);
    std::vector<float> unlabelled;
    for (bool labelled : pointsLabelled) unlabelled.push_back(labelled ? 0.0f : 1.0f);
    const torch::Tensor merge =
        torch::tensor(unlabelled, torch::kFloat32).view({-1, 1}).to(torch::kBool);  // batch x 1, against columns
    const int64_t blank = reader::blankClass, point = reader::classOfSymbol('.');
    const torch::Tensor blankScores = logProbabilities.select(1, blank), pointScores = logProbabilities.select(1, point);
    // Adds the probabilities themselves: a blank of 0.6 and a point of 0.3 give the log of 0.9.
    const torch::Tensor blankOrPoint = torch::logaddexp(blankScores, pointScores);
    std::vector<torch::Tensor> classes = logProbabilities.unbind(1);
    classes[static_cast<size_t>(blank)] = torch::where(merge, blankOrPoint, blankScores);
    classes[static_cast<size_t>(point)] = torch::where(merge, torch::full_like(pointScores, leftOut), pointScores);
    return torch::stack(classes, 1);
}

}  // namespace readout::train
