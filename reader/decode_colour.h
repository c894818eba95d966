#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

namespace readout::reader {

// The colour copy serves the image read whole as a row, where a photo shows its number too small to read: an image
// of more pixels than this is read in its usual grey only, which spares decoding it a second time.
constexpr int64_t colourReadMostPixels = 1'000'000;

// An image as the reader reads it: in the usual 8-bit grey, and in colour (8-bit BGR, the same size) when it has
// at most colourReadMostPixels and is not a floating-point image (those rare files are read in grey only); the
// colour copy is empty otherwise.
struct ColourImage {
    cv::Mat grey;
    cv::Mat colour;
};

// Decodes the caller's bytes without copying them by the library's bounded decoder; both are empty when the bytes
// are no image or the image is larger than the decoder takes (readout.h).
ColourImage decodeColour(const unsigned char* bytes, int size);

}  // namespace readout::reader
