/*
 * Fits a logistic model that tells right readings from wrong ones, and corrects how sure it is.
 * foldedScorer drives the whole: it scores each photo by a model fitted without it, keeps the
 * photo's most confident reading, fits a calibration on those and folds it into a scorer fitted on
 * all examples. One Newton solver serves both the scorer's fit and the calibration's.
 */
#include "fit_scorer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <opencv2/core.hpp>

namespace readout::train {

namespace {

constexpr int newtonSteps = 40;
constexpr double leastSpread = 1e-6;
constexpr double calibrationL2 = 1e-3;
// Serves as the floor of the curvature in the Newton step and as the least distance of a
// confidence from 0 and 1, which keeps logits within about 13.8 either way.
constexpr double extremeProbability = 1e-6;

double sigmoid(double z) { return 1.0 / (1.0 + std::exp(-z)); }

// Newton's method for the logistic weights of rows of x (their first column the constant 1) on y, the constant's
// weight left unpenalised.
cv::Mat logisticWeights(const cv::Mat& x, const cv::Mat& y, double l2) {
    const int d = x.cols;
    cv::Mat w = cv::Mat::zeros(d, 1, CV_64F);
    for (int step = 0; step < newtonSteps; ++step) {
        cv::Mat gradient = cv::Mat::zeros(d, 1, CV_64F), hessian = cv::Mat::zeros(d, d, CV_64F);
        for (int i = 0; i < x.rows; ++i) {
            const cv::Mat row = x.row(i);
            const double p = sigmoid(row.dot(w.t()));
            gradient += row.t() * (p - y.at<double>(i));
            // Rows predicted almost surely would add next to no curvature. The floor keeps the
            // matrix positive definite in the constant's direction, which has no penalty to help
            // it and which the Cholesky solution needs.
            hessian += row.t() * row * std::max(p * (1 - p), extremeProbability);
        }
        for (int j = 1; j < d; ++j) {
            gradient.at<double>(j) += l2 * w.at<double>(j);
            hessian.at<double>(j, j) += l2;
        }
        cv::Mat change;
        cv::solve(hessian, gradient, change, cv::DECOMP_CHOLESKY);
        w -= change;
        if (cv::norm(change) < 1e-9) break;
    }
    return w;
}

// Keeps the most confident example of each photo. On a tie the earlier one in which stays, and the
// map returns the photos in ascending number.
std::vector<TopReading> topsBy(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which,
                               const std::function<float(const ScorerExample&)>& confidence) {
    std::map<size_t, TopReading> best;
    for (size_t i : which) {
        const ScorerExample& e = examples[i];
        const float c = confidence(e);
        auto found = best.find(e.photo);
        if (found == best.end() || c > found->second.confidence) best[e.photo] = {e.photo, c, e.right};
    }
    std::vector<TopReading> tops;
    for (const auto& [photo, top] : best) tops.push_back(top);
    return tops;
}

}  // namespace

reader::ReadingScorer fitScorer(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which,
                                double l2) {
    const int d = static_cast<int>(reader::readingFeatureNames.size());
    std::vector<double> mean(d, 0.0), spread(d, 0.0);
    for (size_t i : which)
        for (int j = 0; j < d; ++j) mean[j] += examples[i].features[j] / static_cast<double>(which.size());
    for (size_t i : which)
        for (int j = 0; j < d; ++j) spread[j] += std::pow(examples[i].features[j] - mean[j], 2) / which.size();
    // A feature that hardly varies gets spread 1: its centred values are near 0 anyway, and
    // dividing by its real spread would blow up noise or divide by zero.
    for (double& s : spread) s = std::sqrt(s) < leastSpread ? 1.0 : std::sqrt(s);
    cv::Mat x(static_cast<int>(which.size()), d + 1, CV_64F), y(static_cast<int>(which.size()), 1, CV_64F);
    for (size_t r = 0; r < which.size(); ++r) {
        const ScorerExample& e = examples[which[r]];
        x.at<double>(static_cast<int>(r), 0) = 1.0;
        for (int j = 0; j < d; ++j) x.at<double>(static_cast<int>(r), j + 1) = (e.features[j] - mean[j]) / spread[j];
        y.at<double>(static_cast<int>(r)) = e.right ? 1.0 : 0.0;
    }
    const cv::Mat w = logisticWeights(x, y, l2);
    reader::ReadingScorer scorer;
    // Undoes the standardisation, so that the scorer takes raw features. A standardised weight of
    // 2 on a feature with mean 3 and spread 4 becomes a raw weight of 0.5 and lowers the bias by
    // 1.5.
    double bias = w.at<double>(0);
    for (int j = 0; j < d; ++j) {
        const double weight = w.at<double>(j + 1) / spread[j];
        scorer.weights.push_back(static_cast<float>(weight));
        bias -= weight * mean[j];
    }
    scorer.bias = static_cast<float>(bias);
    return scorer;
}

std::vector<TopReading> topReadings(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which,
                                    const reader::ReadingScorer& scorer) {
    return topsBy(examples, which, [&](const ScorerExample& e) { return reader::scoredConfidence(scorer, e.features); });
}

std::vector<TopReading> topReadingsByRules(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which) {
    return topsBy(examples, which, [](const ScorerExample& e) { return static_cast<float>(sigmoid(e.features[0])); });
}

std::vector<TopReading> topReadingsBy(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which,
                                      const std::vector<float>& confidences) {
    // topsBy passes a reference into examples itself, so the pointer difference is the example's
    // index. confidences must therefore be as long as examples, not as which.
    return topsBy(examples, which, [&](const ScorerExample& e) { return confidences[&e - examples.data()]; });
}

double logitOf(float confidence) {
    // A confidence of exactly 0 or 1 would have an infinite logit.
    const double p = std::clamp(static_cast<double>(confidence), extremeProbability, 1 - extremeProbability);
    return std::log(p / (1 - p));
}

Calibration calibrationOf(const std::vector<TopReading>& tops) {
    cv::Mat x(static_cast<int>(tops.size()), 2, CV_64F), y(static_cast<int>(tops.size()), 1, CV_64F);
    for (size_t i = 0; i < tops.size(); ++i) {
        x.at<double>(static_cast<int>(i), 0) = 1.0;
        x.at<double>(static_cast<int>(i), 1) = logitOf(tops[i].confidence);
        y.at<double>(static_cast<int>(i)) = tops[i].right ? 1.0 : 0.0;
    }
    const cv::Mat ab = logisticWeights(x, y, calibrationL2);
    // The constant's weight comes first in the solution, so the slope a is element 1 and the
    // offset b element 0.
    return {ab.at<double>(1), ab.at<double>(0)};
}

float calibratedConfidence(const Calibration& calibration, float confidence) {
    return static_cast<float>(sigmoid(calibration.a * logitOf(confidence) + calibration.b));
}

// Scaling the weights and the bias by a and then adding b gives a z + b for any features: with a =
// 2 and b = 1, a bias of 3 becomes 7.
reader::ReadingScorer calibrated(const reader::ReadingScorer& scorer, const Calibration& calibration) {
    reader::ReadingScorer out = scorer;
    for (float& w : out.weights) w = static_cast<float>(calibration.a * w);
    out.bias = static_cast<float>(calibration.a * scorer.bias + calibration.b);
    return out;
}

FoldedScorer foldedScorer(const std::vector<ScorerExample>& examples, const std::vector<size_t>& which, int folds) {
    std::vector<float> outOfFold(examples.size());
    for (int fold = 0; fold < folds; ++fold) {
        std::vector<size_t> fitted, held;
        // All readings of a photo share its number and so its fold, which keeps a model from
        // scoring a photo it learned from. With 5 folds, photo 7 is held in fold 2.
        for (size_t i : which) (static_cast<int>(examples[i].photo % folds) == fold ? held : fitted).push_back(i);
        if (held.empty() || fitted.empty()) continue;
        const reader::ReadingScorer foldScorer = fitScorer(examples, fitted);
        for (size_t i : held) outOfFold[i] = reader::scoredConfidence(foldScorer, examples[i].features);
    }
    FoldedScorer folded;
    folded.outOfFoldTops = topReadingsBy(examples, which, outOfFold);
    folded.calibration = calibrationOf(folded.outOfFoldTops);
    // The calibration comes from out-of-fold scores because a scorer tends to be too sure on the
    // photos it was fitted on.
    folded.scorer = calibrated(fitScorer(examples, which), folded.calibration);
    return folded;
}

}  // namespace readout::train
