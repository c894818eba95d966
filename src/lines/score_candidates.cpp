#include "lines/score_candidates.h"

#include <opencv2/imgproc.hpp>

#include "classify/classify_image.h"
#include "glyphs/glyph_pair.h"

namespace readout {

namespace {

constexpr double minAspectRatio = 0.18;
constexpr double maxAspectRatio = 1.0;
constexpr double maxFillRatio = 0.88;
constexpr int minHeightExclusive = 7;
constexpr int firstNonDigitClass = 10;

bool readsAsDigit(const cv::Mat& crop, cv::dnn::Net& net) {
    return classifyImage(centredForNetwork(crop), net).classIndex < firstNonDigitClass;
}

}  // namespace

cv::Mat scaledCandidate(const cv::Mat& plain, const CandidateBox& candidate) {
    cv::Mat crop = plain(rectOf(candidate)).clone();
    const double factor = 24.0 / static_cast<double>(crop.rows);
    cv::resize(crop, crop, cv::Size(), factor, factor, cv::INTER_LINEAR);
    stretchContrast(crop);
    return crop;
}

cv::Mat centredForNetwork(const cv::Mat& crop) {
    const int left = leftPadding(crop.cols);
    const int right = glyphSize - crop.cols - left;
    cv::Mat image;
    cv::copyMakeBorder(crop, image, 0, 0, left, right, cv::BORDER_CONSTANT, cv::Scalar(0));
    return image;
}

std::vector<CandidateBox> selectCandidates(const std::vector<ContourBox>& boxes) {
    std::vector<CandidateBox> candidates;
    for (const ContourBox& box : boxes) {
        // Written so that a ratio that is not a number fails every test.
        if (box.aspectRatio > minAspectRatio && box.aspectRatio < maxAspectRatio && box.fillRatio < maxFillRatio &&
            box.rect.height > minHeightExclusive) {
            candidates.push_back(candidateFromRect(box.rect, false));
        }
    }
    return candidates;
}

std::vector<CandidateBox> scoreCandidates(std::vector<CandidateBox>& candidates, const cv::Mat& plain,
                                          cv::dnn::Net& net) {
    std::vector<CandidateBox> accepted;
    for (CandidateBox& candidate : candidates) {
        cv::Mat crop = scaledCandidate(plain, candidate);
        bool isDigit = readsAsDigit(crop, net);
        if (!isDigit) {
            cv::bitwise_not(crop, crop);
            isDigit = readsAsDigit(crop, net);
        }
        if (isDigit) {
            candidate.accepted = true;
            accepted.push_back(candidate);
        }
    }
    return accepted;
}

}  // namespace readout
