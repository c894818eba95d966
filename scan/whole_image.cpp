#include "whole_image.h"

#include <string>

#include <opencv2/imgproc.hpp>

#include "scaled_size.h"

namespace readout::scan {

namespace {

constexpr int joinSide = 3;  // pixels, at the first of the heights: closes gaps of two

// Appends the image at that height, unless it would lose a side or be too long to read.
void addScaledWhole(const cv::Mat& gray, int height, double squash, std::vector<Variant>& variants) {
    const double fy = static_cast<double>(height) / gray.rows;
    const double fx = fy / squash;
    if (!fitsVariant(gray.size(), fx, fy)) return;
    cv::Mat image;
    cv::resize(gray, image, cv::Size(), fx, fy, fx < 1.0 && fy < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
    std::string name = "whole image " + std::to_string(height) + " px high";
    if (squash > 1.0) name += ", narrowed";
    variants.push_back({name, -1, 0.0, image});
}

// Gapped segments of one digit joined into one shape: spread the digits' ink over the gaps, dark ink by the
// local minimum, light ink by the local maximum.
Variant joined(const Variant& scaled, bool darkDigits) {
    cv::Mat image;
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(joinSide, joinSide));
    if (darkDigits) {
        cv::erode(scaled.image, image, kernel);
    } else {
        cv::dilate(scaled.image, image, kernel);
    }
    return {scaled.name + ", " + (darkDigits ? "dark" : "light") + " segments joined", -1, 0.0, image};
}

}  // namespace

std::vector<Variant> wholeImageVariants(const cv::Mat& gray, double squash) {
    std::vector<Variant> variants;
    if (gray.empty()) return variants;
    for (int height : wholeImageHeights) addScaledWhole(gray, height, 1.0, variants);
    if (squash > 1.0)
        for (int height : wholeImageHeights) addScaledWhole(gray, height, squash, variants);
    if (variants.size() < static_cast<size_t>((squash > 1.0 ? 2 : 1) * wholeImageHeightCount)) return variants;
    // The first height as the pipeline should see the digits: narrowed when squashed.
    const Variant shaped = variants[squash > 1.0 ? wholeImageHeightCount : 0];
    variants.push_back(joined(shaped, true));
    variants.push_back(joined(shaped, false));
    return variants;
}

}  // namespace readout::scan
