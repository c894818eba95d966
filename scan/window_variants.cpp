/*
 * Turns a window with a digit row into images for reading: the row is cut out, scaled to a given
 * digit height, evened in contrast, sheared upright and padded with its ground. windowVariants and
 * spareVariants both go through tightRow and variantOf, so their images differ only in cut, height
 * and normalisation. A squashed row is corrected by the horizontal scale alone, the height being
 * what the digits are scaled to.
 */
#include "window_variants.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "contrast.h"
#include "scaled_size.h"
#include "slant.h"

namespace readout::scan {

namespace {

constexpr double minSlantDegrees = 3.0;    // smaller slants are left alone
// Display digits are about 0.6 of their height wide, 0.75 apart; a photo that squashed them is stretched back.
constexpr double usualWidth = 0.6;
constexpr double usualPitch = 0.75;
constexpr double squashedWidth = 0.9;
constexpr double squashedPitch = 1.0;
constexpr double marginAbove = 0.35;       // tight cut around the row, in digit heights
constexpr double marginBeside = 0.7;
constexpr double paddingShare = 0.5;       // ground added around a variant, in target digit heights
constexpr double groundSpread = 1.0;       // blur sigma of the contrast normalisation, in target digit heights
constexpr int tileDigits = 2;              // local equalisation tiles, in target digit heights

// The margins follow the digit height: digits 40 pixels high get 14 pixels above and below and 28
// on each side, less where the cut ends.
cv::Rect tightAround(const DigitLayout& layout, const cv::Size& size) {
    const int above = static_cast<int>(marginAbove * layout.height);
    const int beside = static_cast<int>(marginBeside * layout.height);
    const cv::Rect grown(layout.band.x - beside, layout.band.y - above, layout.band.width + 2 * beside,
                         layout.band.height + 2 * above);
    return grown & cv::Rect(cv::Point(0, 0), size);
}

// The vertical factor alone picks the interpolation: squashOf is never below 1, so fx is at most
// fy and a copy that shrinks in height shrinks in width too.
cv::Mat scaled(const cv::Mat& image, double fx, double fy) {
    cv::Mat result;
    cv::resize(image, result, cv::Size(), fx, fy, fy < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
    return result;
}

// Shears before padding, so that the border is even around the sheared image; both fill with the
// same ground. At a digit height of 40 the border is 20 pixels.
cv::Mat finished(const cv::Mat& image, double slant, int ground, int digitHeight) {
    cv::Mat upright = std::abs(slant) >= minSlantDegrees ? shearUpright(image, slant, ground) : image;
    const int padding = static_cast<int>(paddingShare * digitHeight);
    cv::Mat padded;
    cv::copyMakeBorder(upright, padded, padding, padding, padding, padding, cv::BORDER_CONSTANT, cv::Scalar(ground));
    return padded;
}

// The digit row cut tight, with digits digitHeight pixels high; empty when that would be too large.
cv::Mat tightRow(const DigitWindow& digits, int digitHeight) {
    const DigitLayout& layout = digits.layout;
    const double fy = digitHeight / layout.height;
    const double fx = fy / squashOf(layout);
    const cv::Rect row = tightAround(layout, digits.cut.size());
    return fitsVariant(row.size(), fx, fy) ? scaled(digits.cut(row), fx, fy) : cv::Mat();
}

std::string prefixOf(const DigitWindow& digits, int windowIndex) {
    return "w" + std::to_string(windowIndex) + " " + digits.window.kind + (digits.lightDigits ? " inverted" : "");
}

// The ground is measured on the image after its contrast was normalised, so that the filled parts
// match it. The height recorded is that of the digits in the cut, before scaling.
Variant variantOf(const DigitWindow& digits, int windowIndex, const std::string& name, const cv::Mat& image,
                  int digitHeight) {
    return {prefixOf(digits, windowIndex) + " " + name, windowIndex, digits.layout.height,
            finished(image, digits.slantDegrees, groundLevel(image), digitHeight)};
}

}  // namespace

// The thresholds lie above the usual proportions, so ordinary spread in digit shapes gives exactly
// 1. Digits 1.2 heights wide and 1.2 apart give 1.2 / 0.6 = 2 and 1.2 / 0.75 = 1.6; the larger, 2,
// is returned.
double squashOf(const DigitLayout& layout) {
    double factor = 1.0;
    if (layout.width > squashedWidth * layout.height) factor = layout.width / (usualWidth * layout.height);
    if (layout.pitch > squashedPitch * layout.height)
        factor = std::max(factor, layout.pitch / (usualPitch * layout.height));
    return factor;
}

std::vector<Variant> windowVariants(const DigitWindow& digits, int windowIndex) {
    const cv::Mat tight = tightRow(digits, targetDigitHeight);
    if (tight.empty()) return {};
    std::vector<Variant> variants;
    const auto add = [&](const std::string& name, const cv::Mat& image) {
        variants.push_back(variantOf(digits, windowIndex, name, image, targetDigitHeight));
    };
    add("tight flat", divideByBlur(tight, groundSpread * targetDigitHeight));
    add("tight equalized", equalizeLocally(tight, tileDigits * targetDigitHeight));
    // The same factors as in tightRow, so the digits come out equally large in the whole window.
    // That cut may not fit where the row did; then two variants remain.
    const double fy = targetDigitHeight / digits.layout.height;
    const double fx = fy / squashOf(digits.layout);
    if (fitsVariant(digits.cut.size(), fx, fy))
        add("whole flat", divideByBlur(scaled(digits.cut, fx, fy), groundSpread * targetDigitHeight));
    return variants;
}

std::vector<Variant> spareVariants(const DigitWindow& digits, int windowIndex) {
    std::vector<Variant> variants;
    for (int height : spareDigitHeights) {
        // Each height is judged by itself: one that does not fit is left out and the next still
        // tried.
        const cv::Mat tight = tightRow(digits, height);
        if (!tight.empty())
            variants.push_back(variantOf(digits, windowIndex, "tight flat " + std::to_string(height) + " px",
                                         divideByBlur(tight, groundSpread * height), height));
    }
    return variants;
}

}  // namespace readout::scan
