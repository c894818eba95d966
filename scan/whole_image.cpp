#include "whole_image.h"

#include <string>

#include <opencv2/imgproc.hpp>

namespace readout::scan {

namespace {

Variant scaledWhole(const cv::Mat& gray, int height, double squash) {
    const double fy = static_cast<double>(height) / gray.rows;
    const double fx = fy / squash;
    cv::Mat image;
    cv::resize(gray, image, cv::Size(), fx, fy, fx < 1.0 && fy < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
    std::string name = "whole image " + std::to_string(height) + " px high";
    if (squash > 1.0) name += ", narrowed";
    return {name, -1, 0.0, image};
}

}  // namespace

std::vector<Variant> wholeImageVariants(const cv::Mat& gray, double squash) {
    std::vector<Variant> variants;
    if (gray.empty()) return variants;
    for (int height : wholeImageHeights) variants.push_back(scaledWhole(gray, height, 1.0));
    if (squash > 1.0)
        for (int height : wholeImageHeights) variants.push_back(scaledWhole(gray, height, squash));
    return variants;
}

}  // namespace readout::scan
