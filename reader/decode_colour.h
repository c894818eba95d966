#pragma once

#include <opencv2/core.hpp>

namespace readout::reader {

// An image as the reader reads it: in colour (8-bit BGR) and in the usual 8-bit grey.
struct ColourImage {
    cv::Mat bgr;
    cv::Mat grey;
};

// Decodes the caller's bytes without copying them by the library's bounded decoder; both are empty when the bytes
// are no image or the image is larger than the decoder takes (readout.h).
ColourImage decodeColour(const unsigned char* bytes, int size);

}  // namespace readout::reader
