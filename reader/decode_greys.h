#pragma once

#include <opencv2/core.hpp>

namespace readout::reader {

// An image in the greys the reader reads it in: the usual one, and the grey of its edges' colour when the usual
// grey loses them (edgeColourGrey; empty otherwise).
struct ImageGreys {
    cv::Mat usual;
    cv::Mat edgeColour;
};

// The encoded image in 8-bit greys, decoded from the caller's bytes without copying them by the library's bounded
// decoder; the usual grey is empty when the bytes are no image or the image is larger than the decoder takes
// (readout.h).
ImageGreys decodeGreys(const unsigned char* bytes, int size);

}  // namespace readout::reader
