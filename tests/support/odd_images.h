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

// A file whose header declares the given size but whose data, if any, is that of a small image: what a decoder
// would allocate for from the header alone. BMP stores the height as a signed 32-bit number (negative: rows from
// the top); JPEG 2000 declares `components` components.
enum class Declared { png, jpeg, progressiveJpeg, tiff, bmp, pgm, pfm, hdr, sunRaster, webp, jpeg2000, exr };
std::vector<unsigned char> imageDeclaring(Declared format, uint32_t width, int64_t height, int components = 1);

// A real PNG of width x height black pixels, its rows compressed as they are made: a few hundred kilobytes that
// decode to width x height bytes.
std::vector<unsigned char> blackPng(uint32_t width, uint32_t height);

}  // namespace readout::testing
