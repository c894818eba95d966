#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace readout::testing {

// Encoded files in forms that OpenCV's encoder does not write, built by hand.

// A PNG of the given colour type (0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA) and bit depth whose rows are
// given raw (without the filter byte); a palette image gets a grey ramp palette.
std::vector<unsigned char> handMadePng(uint32_t width, uint32_t height, int colourType, int bitDepth,
                                       const std::vector<std::vector<unsigned char>>& rows);

// A PNG that declares the given size and carries only a few rows of data.
std::vector<unsigned char> pngDeclaring(uint32_t width, uint32_t height);

// A CMYK JPEG of a grey ramp.
std::vector<unsigned char> cmykJpeg(int width, int height);

}  // namespace readout::testing
