#include "whole_image.h"

#include <string>

#include <opencv2/imgproc.hpp>

namespace readout::scan {

std::vector<Variant> wholeImageVariants(const cv::Mat& gray) {
    std::vector<Variant> variants;
    if (gray.empty()) return variants;
    for (int height : wholeImageHeights) {
        const double factor = static_cast<double>(height) / gray.rows;
        cv::Mat image;
        cv::resize(gray, image, cv::Size(), factor, factor, factor < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
        if (image.empty()) continue;
        variants.push_back({"whole image " + std::to_string(height) + " px high", -1, 0.0, image});
    }
    return variants;
}

}  // namespace readout::scan
