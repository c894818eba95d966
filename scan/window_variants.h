#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "digit_window.h"
#include "variant.h"

namespace readout::scan {

// How much wider than usual the row's digits are, 1 when they look as usual: a photo resized out of its shape
// squashes them.
double squashOf(const DigitLayout& layout);

// Variants of one window with a digit row, at most windowVariantLimit: cut tight around the row (and once the
// whole window), scaled so the digits are targetDigitHeight pixels high (and as wide as usual digits when the
// photo squashed them), their contrast normalised, and sheared upright when the digits slant.
constexpr int windowVariantLimit = 3;
constexpr int targetDigitHeight = 40;
std::vector<Variant> windowVariants(const DigitWindow& digits, int windowIndex);

// More of the tight row, flattened, at the other ends of the heights the pipeline reads best: read when the
// windows leave calls to spare.
constexpr int spareDigitHeights[] = {56, 32};
std::vector<Variant> spareVariants(const DigitWindow& digits, int windowIndex);

}  // namespace readout::scan
