/*
 * Prepares a photo for the finder: finderInput resizes it, then standardisedAndPadded evens out
 * its grey levels and fills it up to whole cells.
 */
#include "finder_input.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace readout::reader {

cv::Mat standardisedAndPadded(const cv::Mat& scaledGrey) {
    cv::Scalar mean, spread;
    cv::meanStdDev(scaledGrey, mean, spread);
    cv::Mat standardised;
    // A spread of 2 is divided by as 8, so near-flat photos stay faint.
    scaledGrey.convertTo(standardised, CV_32F, 1.0 / std::max(spread[0], finderMinSpread),
                         -mean[0] / std::max(spread[0], finderMinSpread));
    // Rounds up to whole cells: 341 becomes 344, and 344 stays.
    const auto padded = [](int side) { return (side + finderStride - 1) / finderStride * finderStride; };
    cv::Mat input = cv::Mat::zeros(padded(scaledGrey.rows), padded(scaledGrey.cols), CV_32F);
    // The photo sits at the top left, so padding shifts no coordinates and scale alone leads back
    // to the photo.
    standardised.copyTo(input(cv::Rect(0, 0, scaledGrey.cols, scaledGrey.rows)));
    return input;
}

FinderInput finderInput(const cv::Mat& grey, int longSide) {
    FinderInput out;
    out.scale = static_cast<double>(longSide) / std::max(grey.cols, grey.rows);
    const cv::Size size(std::max(1, static_cast<int>(std::lround(grey.cols * out.scale))),
                        std::max(1, static_cast<int>(std::lround(grey.rows * out.scale))));
    cv::resize(grey, out.scaled, size, 0, 0, out.scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    out.input = standardisedAndPadded(out.scaled);
    return out;
}

}  // namespace readout::reader
