#include "edge_colour_grey.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace readout::reader {

namespace {

const cv::Vec3d usualGreyWeights(0.114, 0.587, 0.299);  // blue, green, red, as OpenCV's grey

// Sum over the pixels of the outer product of each colour gradient with itself: how strongly the image's edges
// run along each colour direction.
cv::Matx33d edgeTensor(const cv::Mat& levels) {
    cv::Matx33d tensor = cv::Matx33d::zeros();
    for (int direction = 0; direction < 2; ++direction) {
        cv::Mat gradient;
        cv::Sobel(levels, gradient, CV_32F, direction == 0 ? 1 : 0, direction == 0 ? 0 : 1);
        cv::Mat product;
        cv::mulTransposed(gradient.reshape(1, static_cast<int>(gradient.total())), product, true, cv::noArray(), 1.0,
                          CV_64F);
        tensor += cv::Matx33d(product);
    }
    return tensor;
}

}  // namespace

cv::Mat edgeColourGrey(const cv::Mat& bgr) {
    CV_Assert(bgr.empty() || bgr.type() == CV_8UC3);
    if (bgr.empty()) return cv::Mat();
    cv::Mat sample = bgr;
    const double scale = static_cast<double>(edgeColourSampleSide) / std::max(bgr.cols, bgr.rows);
    if (scale < 1.0) {
        const cv::Size size(std::max(1, cvRound(bgr.cols * scale)), std::max(1, cvRound(bgr.rows * scale)));
        cv::resize(bgr, sample, size, 0, 0, cv::INTER_AREA);
    }
    cv::Mat levels;
    sample.convertTo(levels, CV_32FC3);
    const cv::Matx33d tensor = edgeTensor(levels);
    cv::Mat eigenvalues, eigenvectors;
    cv::eigen(cv::Mat(tensor), eigenvalues, eigenvectors);
    const double strongest = eigenvalues.at<double>(0);
    if (!(strongest > 0)) return cv::Mat();
    cv::Vec3d axis(eigenvectors.ptr<double>(0));
    axis /= cv::norm(axis);
    // The axis scaled by 1/sqrt(3) has the usual grey's contrast on a grey image's edges, whose colour is neutral.
    const double usualShare = 3.0 * usualGreyWeights.dot(tensor * usualGreyWeights) / strongest;
    if (usualShare >= usualGreyEdgeShare) return cv::Mat();
    cv::Mat covariance, mean;
    cv::calcCovarMatrix(levels.reshape(1, static_cast<int>(levels.total())), covariance, mean,
                        cv::COVAR_NORMAL | cv::COVAR_ROWS | cv::COVAR_SCALE, CV_64F);
    if (axis.dot(cv::Matx33d(covariance) * usualGreyWeights) < 0) axis = -axis;
    const cv::Vec3d weights = axis / std::sqrt(3.0);
    const cv::Vec3d meanColour(mean.ptr<double>(0));
    // The image's mean colour keeps the mean of its channels.
    const double offset = (meanColour[0] + meanColour[1] + meanColour[2]) / 3.0 - weights.dot(meanColour);
    const cv::Matx14f projection(static_cast<float>(weights[0]), static_cast<float>(weights[1]),
                                 static_cast<float>(weights[2]), static_cast<float>(offset));
    cv::Mat grey;
    cv::transform(bgr, grey, projection);
    return grey;
}

}  // namespace readout::reader
