#pragma once

#include <cstddef>
#include <cstdint>

#include <opencv2/core.hpp>

namespace readout::decode {

// The largest image decoded: 100 megapixels, far above any camera, and no side longer than OpenCV's own limit.
// A JPEG 2000 image counts its pixels once per component, since its decoder holds each in full.
constexpr int64_t maxImagePixels = 100'000'000;
constexpr int64_t maxImageSide = int64_t{1} << 20;

enum class Colour { grey, bgr };

enum class Refusal {
    none,
    notAnImage,  // no format read here, a header that cannot be read, or bytes the decoder fails on
    tooLarge,    // the header's size is beyond the limits above, or the bytes are more than a matrix holds
};

struct DecodedImage {
    cv::Mat image;  // 8-bit, one channel (grey) or three (bgr); empty when refused
    Refusal refusal = Refusal::none;
};

// Decodes an encoded image held by the caller, without copying it: the size is read from the header first, so
// an image beyond the limits is refused before any pixel is decoded. Any depth and channel count the decoder
// gives is brought to 8 bits and the colour asked for (floating-point images are taken as 0 to 1). Decoder
// errors are a refusal; only exhausted memory raises.
DecodedImage decodeImageBounded(const unsigned char* bytes, size_t size, Colour colour);

struct ImageHeader;

// What decodeImageBounded refuses from the header of size bytes alone, before any pixel is decoded.
Refusal refusalOfHeader(const ImageHeader& header, size_t size);

}  // namespace readout::decode
